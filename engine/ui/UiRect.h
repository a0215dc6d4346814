#pragma once
// The layout rectangle of a UI element, placed inside its parent's rectangle.
//
// The anchors are fractions of the parent's rectangle (min corner, max corner); when they
// coincide the element has a fixed size (sizeDelta), when they differ it stretches with the
// parent and sizeDelta is added to the anchored span. anchoredPosition is the pivot's offset
// from the point the pivot would take within the anchors. Units are canvas units; the rectangle
// on screen is in pixels with the origin bottom left. An object below a canvas that has no
// UiRect covers its parent's rectangle.
//
// The element's transform mirrors the layout: its local position is the pivot relative to the
// parent's pivot, and moving the transform (a tween, setPosition) moves anchoredPosition by the
// same amount. The transform's local scale scales the rectangle about its pivot.
#include <cstdint>
#include <optional>

#include "engine/math/Math.h"
#include "engine/scene/Component.h"

namespace fw {

class Canvas;

/// A rectangle on screen in pixels, origin bottom left.
struct ScreenRect {
    float x = 0, y = 0, width = 0, height = 0;
    bool contains(Vec2 p) const; // min edges inside, max edges outside
    Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool operator==(const ScreenRect&) const = default;
};

/// Where an object below a canvas ends up once it and its ancestors are laid out.
struct UiLayout {
    Vec2 pivotPixel{0, 0};        // the pivot on screen, pixels
    Vec2 scale{1, 1};             // pixels per unit of the object's own rectangle
    Vec2 size{0, 0};              // the rectangle's size in its own units
    Vec2 pivot{0.5f, 0.5f};       // the pivot as a fraction of the size
    Canvas* canvas = nullptr;     // the root canvas
    Canvas* sortCanvas = nullptr; // the nearest canvas (root or nested): its sort order applies

    ScreenRect screenRect() const;      // the rectangle in pixels
    Vec2 toScreen(Vec2 fraction) const; // a point given as fractions of the rectangle
    bool operator==(const UiLayout&) const = default;
};

/// What places a rectangle within its parent's: the fields of a UiRect.
struct RectPlacement {
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};
    bool operator==(const RectPlacement&) const = default;
};

class UiRect : public Component {
  public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};

    /// The rectangle on screen (lays out the ancestors first); empty outside a canvas.
    ScreenRect screenRect();
    /// The rectangle's size in canvas units of this element (0 outside a canvas).
    Vec2 rectSize();
    /// Sets anchoredPosition and moves the transform at once.
    void setAnchoredPosition(Vec2 position);

    /// The layout of any object: walks up to its root canvas and back down. None outside a canvas.
    static std::optional<UiLayout> layoutOf(GameObject& object);
    /// The layout of a root canvas's own object.
    static UiLayout canvasLayout(Canvas& canvas);
    /// The layout of child inside a parent laid out as `parent`.
    static UiLayout childLayout(const UiLayout& parent, GameObject& child);
    /// The same with the child's rectangle and canvas already found (either may be nullptr).
    static UiLayout childLayout(const UiLayout& parent, GameObject& child, UiRect* rect, Canvas* canvas);
    /// The layout a rectangle placed as `p`, scaled by `scale`, would have inside parent; it moves
    /// nothing (the canvases are the parent's).
    static UiLayout placedIn(const UiLayout& parent, const RectPlacement& p, Vec2 scale);
    RectPlacement placement() const { return {anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta}; }

    void describe(FieldVisitor& f) override;

  private:
    void absorbTransformMove();
    void mirrorToTransform(Vec2 pivotLocal);

    bool mirrored_ = false; // the transform holds a position we wrote
    std::uint64_t mirroredStamp_ = 0;
    Vec3 mirroredLocal_{0, 0, 0};
};

} // namespace fw
