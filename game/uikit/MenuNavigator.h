#pragma once
// Walks a scene's buttons without a pointer, the same way in every scene that has buttons (the
// menus, the ride's pause menu, continue offer and result card, the play-time boards, the
// verification form): the arrow keys (a gamepad's d-pad and stick arrive as the same keys) move
// the selection to the nearest control in that direction among those a tap could reach now; Tab
// (Shift+Tab) steps through them in reading order; Enter (a gamepad's A) presses the selected
// button as a touch would: the button-down that the menus listen to, then the button's own
// submit path runs its action. An input field that is selected takes the keyboard focus.
// The selected control is lit, a little larger and framed. When it slides away or is covered the
// selection is dropped, so that Enter never presses a button out of sight; the next arrow starts
// again from the control nearest the centre.
#include <optional>
#include <string>
#include <vector>

#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handles.h"

namespace fw {
class GameObject;
class Runtime;
} // namespace fw

class MenuNavigator : public fw::Component {
  public:
    float highlightScale = 1.06f;            // the selected control's size
    float highlightLift = 0.25f;             // how far its colour moves towards white
    fw::Color markColour{1, 0.88f, 0.3f, 1}; // the frame round it
    std::vector<std::string> skip; // names of buttons the keys leave alone (they have keys of their own)

    void frameTick() override;
    void onDeactivate() override; // the highlight comes off

    /// Controls (buttons and input fields) a tap could reach now, with their screen centres.
    struct Target {
        fw::GameObject* object;
        fw::Vec2 centre;
    };
    std::vector<Target> reachableButtons();
    /// The best target from `from` in direction dir (unit axis vector); none when nothing lies that way.
    static std::optional<std::size_t> pick(const std::vector<Target>& targets, fw::Vec2 from, fw::Vec2 dir);
    /// The target after (or, with back, before) the one at `from` in reading order, top row
    /// first and left to right, wrapping round; the first (last) when from is none.
    static std::size_t tabOrder(const std::vector<Target>& targets, std::optional<std::size_t> from,
                                bool back);
    /// Moves the selection one step; with nothing selected, selects the control nearest the screen centre.
    void move(fw::Vec2 dir);
    /// Tab: the next control in reading order (Shift+Tab: the one before).
    void tab(bool back);
    /// Selects o as the keys would (a menu or board that opens on its default button): lit by
    /// the scene's navigation where it has one.
    static void select(fw::Runtime& rt, fw::GameObject* o);

    void describe(fw::FieldVisitor& f) override;

  private:
    static std::optional<std::size_t> nearestToCentre(const std::vector<Target>& targets, fw::Vec2 centre);
    std::optional<std::size_t> indexOfSelected(const std::vector<Target>& targets) const;
    void choose(fw::GameObject* o);
    void keepSelectionInSight();
    void light(fw::GameObject* o);
    void frame(fw::GameObject* o);
    fw::ObjectRef lit_;
    fw::ObjectRef mark_; // the frame, a child of the lit control
    fw::Color litColour_{1, 1, 1, 1};
    fw::Vec3 litScale_{1, 1, 1};
};
