/*
 * Each late tick scores the spots against the UI layout already made for the frame and moves the
 * lines to the one with the least overlap. lateTick gathers the rectangles to stay clear of,
 * covered adds up what the lines would hide at a spot without moving anything, and place then
 * writes the winner into the lines' rects. Both walk the lines in the same order and build each
 * placement with lineAt, so what was scored is what gets placed; a change to the stepping in one
 * must be made in the other.
 */
#include "game/uikit/KeepClear.h"

#include <algorithm>
#include <limits>

#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiText.h"

void KeepClearSpot::describe(fw::FieldVisitor& f) {
    f.field("anchor", anchor);
    f.field("pivot", pivot);
    f.field("position", position);
}

// Width and height are each tested, because rectangles apart on both axes give two negative sides
// whose product would be positive. Corners at (0, 0) and (6, 8) with both sides 10 give 4 * 2 = 8.
float KeepClear::overlap(const fw::ScreenRect& a, const fw::ScreenRect& b) {
    const float w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    const float h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    return w > 0 && h > 0 ? w * h : 0;
}

namespace {

// Starts from the line's present placement, so whatever the spot does not set, such as its size,
// is kept.
fw::RectPlacement lineAt(const KeepClearSpot& s, const fw::UiRect& r, float y) {
    fw::RectPlacement p = r.placement();
    p.anchorMin = p.anchorMax = s.anchor;
    p.pivot = s.pivot;
    p.anchoredPosition = {s.position.x, y};
    return p;
}

} // namespace

void KeepClear::place(const KeepClearSpot& s) {
    float y = s.position.y;
    for (fw::ObjectRef& o : lines) {
        auto* r = o ? o->getComponent<fw::UiRect>() : nullptr;
        // Skipped before y is stepped, so an empty reference leaves no gap between the other
        // lines.
        if (!r) continue;
        // A shown line that already stands there was laid out this frame; one not shown is
        // mirrored to its transform all the same.
        if (const fw::RectPlacement p = lineAt(s, *r, y); !(p == r->placement()) || !o->activeInHierarchy()) {
            r->anchorMin = p.anchorMin;
            r->anchorMax = p.anchorMax;
            r->pivot = p.pivot;
            r->setAnchoredPosition(p.anchoredPosition);
        }
        // A hidden line still uses up its step: from y = -10 with a step of 30 the lines stand at
        // -10, -40 and -70, whichever of them are shown.
        y -= lineStep;
        // Text follows the side it stands on.
        if (auto* t = o->getComponent<fw::UiText>())
            t->alignment = s.pivot.x > 0.75f   ? fw::TextAlignment::MiddleRight
                           : s.pivot.x < 0.25f ? fw::TextAlignment::MiddleLeft
                                               : fw::TextAlignment::MiddleCenter;
    }
}

float KeepClear::covered(const KeepClearSpot& s, const std::vector<fw::ScreenRect>& keep, fw::UiSystem& ui) {
    float sum = 0;
    float y = s.position.y;
    for (fw::ObjectRef& o : lines) {
        auto* r = o ? o->getComponent<fw::UiRect>() : nullptr;
        if (!r) continue;
        const float lineY = y;
        y -= lineStep;
        fw::GameObject* parent = o->activeInHierarchy() ? o->parent() : nullptr;
        const fw::UiLayout* above = parent ? ui.laidOut(*parent) : nullptr;
        if (!above) continue; // not on a canvas: it covers nothing
        // The line's own scale goes in, so an enlarged line is scored at its enlarged size.
        const fw::Vec3 scale = o->transform().localScale();
        const fw::ScreenRect mine =
            fw::UiRect::placedIn(*above, lineAt(s, *r, lineY), fw::Vec2(scale.x, scale.y)).screenRect();
        for (const fw::ScreenRect& k : keep)
            sum += overlap(mine, k);
    }
    // Where two keep rectangles overlap each other, the shared part counts twice; the sum ranks
    // spots and is no exact area.
    return sum;
}

void KeepClear::lateTick() {
    auto* ui = runtime().system<fw::UiSystem>();
    if (!ui || spots.empty()) return;
    const bool shown = std::any_of(lines.begin(), lines.end(),
                                   [](const fw::ObjectRef& o) { return o && o->activeInHierarchy(); });
    if (!shown) return;
    std::vector<fw::ScreenRect> keep;
    const float screenArea =
        static_cast<float>(runtime().screen().width) * static_cast<float>(runtime().screen().height);
    std::vector<const fw::GameObject*> mine;
    for (const fw::ObjectRef& o : lines)
        mine.push_back(o.get());
    for (const fw::UiElement& e : ui->layout(runtime())) {
        // A backdrop that closes its pop-up when tapped is under everything; nothing can avoid it.
        if (e.groupAlpha <= 0.01f || e.rect.width * e.rect.height > 0.5f * screenArea) continue;
        const bool button = e.catchesTouches && e.handler == e.object;
        if (!button &&
            std::find(keepClearOf.begin(), keepClearOf.end(), e.object->name()) == keepClearOf.end())
            continue;
        // The lines' own elements are left out, or the place they stand in now would count against
        // itself.
        if (std::find(mine.begin(), mine.end(), e.object) == mine.end()) keep.push_back(e.rect);
    }
    // The spots are tried on paper, in the layout just made; only the one taken moves the lines.
    int best = 0;
    float least = std::numeric_limits<float>::max();
    // The loop ends at the first spot that covers nothing, and the strict comparison keeps the
    // earlier of two equal ones: costs of 50, 0 and 0 take the second and never try the third.
    for (std::size_t i = 0; i < spots.size() && least > 0; ++i) {
        if (const float c = covered(spots[i], keep, *ui); c < least) {
            least = c;
            best = static_cast<int>(i);
        }
    }
    place(spots[static_cast<std::size_t>(best)]);
    spot_ = best;
}

void KeepClear::describe(fw::FieldVisitor& f) {
    f.field("lines", lines);
    fw::records(f, "spots", spots);
    f.field("lineStep", lineStep);
    f.field("keepClearOf", keepClearOf);
}
