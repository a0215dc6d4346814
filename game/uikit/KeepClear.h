#pragma once
// Keeps a few lines of UI (a notice) clear of the buttons below them: of its spots, in order of
// preference, it takes the first where the lines cover no button and nothing it is told to keep
// clear of, whatever the screen's size and whatever scene or pop-up is up. The spots are tried in
// the frame's layout of each line's parent (no line stands inside another), and only the spot
// taken moves the lines.
#include <string>
#include <vector>

#include "engine/math/Math.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handles.h"
#include "engine/ui/UiRect.h"

namespace fw {
class UiSystem;
}

/// One place for the lines: the first line's anchor (on the screen), pivot and offset in canvas
/// units; each further line sits lineStep below the one before.
struct KeepClearSpot {
    fw::Vec2 anchor{1, 1};
    fw::Vec2 pivot{1, 1};
    fw::Vec2 position{0, 0};
    void describe(fw::FieldVisitor& f);
};

class KeepClear : public fw::Component {
  public:
    std::vector<fw::ObjectRef> lines; // moved together
    std::vector<KeepClearSpot> spots; // in order of preference
    float lineStep = 30;
    std::vector<std::string> keepClearOf; // names of elements that are no buttons but stay seen

    void lateTick() override;

    /// The area of the overlap of two rectangles (0 when apart).
    static float overlap(const fw::ScreenRect& a, const fw::ScreenRect& b);
    /// The spot taken last (-1 before the first).
    int spot() const { return spot_; }

    void describe(fw::FieldVisitor& f) override;

  private:
    void place(const KeepClearSpot& s);
    /// How much of the keep rectangles the shown lines would cover at spot s.
    float covered(const KeepClearSpot& s, const std::vector<fw::ScreenRect>& keep, fw::UiSystem& ui);

    int spot_ = -1;
};
