#pragma once
// The root of a tree of UI elements: maps a reference resolution onto the screen.
//
// Elements below a canvas are laid out in canvas units; the canvas scales them so that the
// reference resolution fills the screen, matching its width (match 0), its height (match 1) or
// a blend of both (logarithmically, so 0.5 treats a doubled width like a halved height); or, with
// expand, so that the whole reference resolution fits on any screen shape (portrait too). A
// canvas places its own transform at the screen's centre with the scale factor, so the world
// position of an element below it is its pivot in screen pixels.
#include "engine/math/Math.h"
#include "engine/scene/Component.h"

namespace fw {

class Canvas : public Component {
  public:
    Vec2 referenceResolution{1280, 720};
    float matchWidthOrHeight = 0; // 0 width, 1 height
    bool expand = false;          // instead: the whole reference stays on screen (the smaller scale)
    int sortOrder = 0;            // higher canvases draw over lower ones and catch touches first
    float textOutline = 0;        // the outline of its texts that do not choose one (canvas units)

    /// Pixels per canvas unit on a screen of the given size.
    static float scaleFor(Vec2 reference, float match, Vec2 screen);
    /// Pixels per canvas unit on the runtime's screen.
    float scaleFactor() const;
    /// The canvas's size in canvas units (the screen divided by the scale factor).
    Vec2 size() const;
    /// True when no ancestor holds an enabled canvas (a nested canvas only regroups sorting).
    bool isRootCanvas() const;
    /// Puts the transform at the screen's centre with the scale factor (done by the layout).
    void placeOnScreen();

    void onActivate() override;
    void onDeactivate() override;
    void describe(FieldVisitor& f) override;
};

} // namespace fw
