/*
 * Turns anchors, pivots and transforms into pixel rectangles by handing a UiLayout down from a
 * canvas through its descendants. layoutOf climbs to the outermost enabled canvas, and childLayout
 * then combines each parent's result with the child's own fields. Laying out a UiRect also writes:
 * a transform moved since the last layout is first folded into anchoredPosition, then the computed
 * pivot goes back to the transform. Even a size query can therefore move transforms along the
 * chain.
 */
#include "engine/ui/UiRect.h"

#include <cmath>
#include <vector>

#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/ui/Canvas.h"

namespace fw {

bool ScreenRect::contains(Vec2 p) const {
    return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
}

ScreenRect UiLayout::screenRect() const {
    const Vec2 a = toScreen({0, 0});
    const Vec2 b = toScreen({1, 1});
    // A negative scale swaps the two corners; sorting them keeps width and height from going
    // negative, which contains relies on.
    const Vec2 lo = glm::min(a, b);
    const Vec2 hi = glm::max(a, b);
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

Vec2 UiLayout::toScreen(Vec2 fraction) const {
    return pivotPixel + scale * ((fraction - pivot) * size);
}

UiLayout UiRect::canvasLayout(Canvas& canvas) {
    const Screen& s = canvas.runtime().screen();
    canvas.placeOnScreen();
    UiLayout l;
    l.pivotPixel = Vec2(static_cast<float>(s.width), static_cast<float>(s.height)) * 0.5f;
    const float k = canvas.scaleFactor();
    l.scale = Vec2(k, k);
    l.size = canvas.size();
    l.pivot = Vec2(0.5f, 0.5f);
    l.canvas = &canvas;
    l.sortCanvas = &canvas;
    return l;
}

UiLayout UiRect::childLayout(const UiLayout& parent, GameObject& child) {
    return childLayout(parent, child, child.getComponent<UiRect>(), child.getComponent<Canvas>());
}

namespace {

/// Where a rectangle placed as p stands in its parent: its pivot relative to the parent's pivot,
/// and its size.
Vec2 pivotInParent(const UiLayout& parent, const RectPlacement& p, Vec2& size) {
    const Vec2 parentMin = -parent.pivot * parent.size;
    const Vec2 anchorLo = parentMin + p.anchorMin * parent.size;
    const Vec2 anchorHi = parentMin + p.anchorMax * parent.size;
    size = anchorHi - anchorLo + p.sizeDelta;
    // With a parent 400 wide, pivot 0.5 and anchors 0 to 1, the span is -200 to 200; sizeDelta -20
    // gives size 380, and anchoredPosition 5 puts a 0.5 pivot at 5.
    return anchorLo + (anchorHi - anchorLo) * p.pivot + p.anchoredPosition;
}

} // namespace

UiLayout UiRect::placedIn(const UiLayout& parent, const RectPlacement& p, Vec2 scale) {
    UiLayout l;
    l.canvas = parent.canvas;
    l.sortCanvas = parent.sortCanvas;
    const Vec2 pivotLocal = pivotInParent(parent, p, l.size);
    l.pivot = p.pivot;
    l.scale = parent.scale * scale;
    // The offset uses the parent's scale alone, so an element's own scale never shifts its pivot.
    l.pivotPixel = parent.pivotPixel + parent.scale * pivotLocal;
    return l;
}

UiLayout UiRect::childLayout(const UiLayout& parent, GameObject& child, UiRect* r, Canvas* c) {
    UiLayout l;
    l.canvas = parent.canvas;
    l.sortCanvas = parent.sortCanvas;
    if (c && c->enabled()) l.sortCanvas = c;

    Vec2 pivotLocal;
    if (r) {
        // Must come before placement() is read, or mirrorToTransform would overwrite a move made
        // through the transform.
        r->absorbTransformMove();
        pivotLocal = pivotInParent(parent, r->placement(), l.size);
        l.pivot = r->pivot;
        r->mirrorToTransform(pivotLocal);
    } else {
        l.size = parent.size;
        l.pivot = parent.pivot;
        pivotLocal = Vec2(child.transform().localPosition());
    }
    const Vec3 s = child.transform().localScale();
    l.scale = parent.scale * Vec2(s.x, s.y);
    l.pivotPixel = parent.pivotPixel + parent.scale * pivotLocal;
    return l;
}

std::optional<UiLayout> UiRect::layoutOf(GameObject& object) {
    // Laid out from the outermost canvas above downwards; walked recursively so that the many
    // layouts of a frame (every tweened element asks) allocate nothing.
    if (GameObject* parent = object.parent())
        if (std::optional<UiLayout> above = layoutOf(*parent)) return childLayout(*above, object);
    // Reached only when nothing above has a layout, so a nested canvas is laid out as a child
    // instead.
    if (auto* c = object.getComponent<Canvas>(); c && c->enabled()) return canvasLayout(*c);
    return std::nullopt;
}

ScreenRect UiRect::screenRect() {
    auto l = layoutOf(gameObject());
    return l ? l->screenRect() : ScreenRect{};
}

Vec2 UiRect::rectSize() {
    auto l = layoutOf(gameObject());
    return l ? l->size : Vec2(0, 0);
}

void UiRect::setAnchoredPosition(Vec2 position) {
    anchoredPosition = position;
    // Called for its side effect: childLayout writes the new pivot to the transform.
    layoutOf(gameObject());
}

void UiRect::absorbTransformMove() {
    const Transform& t = transform();
    if (!mirrored_ || t.changeStamp() == mirroredStamp_) return;
    const Vec3 now = t.localPosition();
    // Adds the difference, as the two positions have different origins: a move from 5 to 12 turns
    // an anchoredPosition of 30 into 37.
    anchoredPosition += Vec2(now - mirroredLocal_);
    mirroredLocal_ = now;
    mirroredStamp_ = t.changeStamp();
}

void UiRect::mirrorToTransform(Vec2 pivotLocal) {
    Transform& t = transform();
    const Vec3 now = t.localPosition();
    if (!mirrored_ || std::abs(now.x - pivotLocal.x) > 1e-4f || std::abs(now.y - pivotLocal.y) > 1e-4f)
        t.setLocalPosition(Vec3(pivotLocal, now.z));
    mirrored_ = true;
    // Reads back what the transform holds, not pivotLocal, so a difference too small to write is
    // not later taken for a move.
    mirroredLocal_ = t.localPosition();
    mirroredStamp_ = t.changeStamp();
}

void UiRect::describe(FieldVisitor& f) {
    Component::describe(f);
    f.field("anchorMin", anchorMin);
    f.field("anchorMax", anchorMax);
    f.field("pivot", pivot);
    f.field("anchoredPosition", anchoredPosition);
    f.field("sizeDelta", sizeDelta);
}

} // namespace fw
