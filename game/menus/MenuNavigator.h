#pragma once
// Walks the menus without a pointer: the arrow keys (a gamepad's d-pad and stick arrive as the
// same keys) move the selection to the nearest button in that direction among the buttons a tap
// could reach now; Enter (a gamepad's A) presses the selected button as a touch would: the
// button-down that the menus listen to, then the button's own submit path runs its action.
// The selected button is lit and a little larger. When its menu slides away the selection is
// dropped, so that Enter never presses a button out of sight; the next arrow starts again from
// the button nearest the centre.
#include <optional>
#include <vector>

#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handles.h"

namespace fw {
class GameObject;
}

class MenuNavigator : public fw::Component {
public:
    float highlightScale = 1.08f;     // the selected button's size
    float highlightLift = 0.22f;      // how far its colour moves towards white

    void frameTick() override;
    void onDeactivate() override;     // the highlight comes off

    /// Buttons a tap could reach now, with their screen centres.
    struct Target {
        fw::GameObject* object;
        fw::Vec2 centre;
    };
    std::vector<Target> reachableButtons();
    /// The best target from `from` in direction dir (unit axis vector); none when nothing lies that way.
    static std::optional<std::size_t> pick(const std::vector<Target>& targets, fw::Vec2 from, fw::Vec2 dir);
    /// Moves the selection one step; with nothing selected, selects the button nearest the screen centre.
    void move(fw::Vec2 dir);

    void describe(fw::FieldVisitor& f) override;

private:
    static std::optional<std::size_t> nearestToCentre(const std::vector<Target>& targets, fw::Vec2 centre);
    void keepSelectionInSight();
    void light(fw::GameObject* o);
    fw::ObjectRef lit_;
    fw::Color litColour_{1, 1, 1, 1};
    fw::Vec3 litScale_{1, 1, 1};
};
