#include "game/ride/GhostRider.h"

#include <algorithm>
#include <cmath>

#include "engine/prefs/Preferences.h"
#include "engine/reflect/Fields.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/replay/ReplaySession.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/ui/UiText.h"
#include "game/core/GameState.h"
#include "game/ride/PlayerController.h"

namespace {
// Starts closer than this are the same start: a rider settling on its wheels moves a little.
constexpr float kSameStart = 1.0f;
} // namespace

void GhostRider::onStart() {
    enabled_ = prefs().getInt("GhostEnabled", 1) != 0;
    if (model) renderers_ = model->getComponentsInChildren<fw::MeshRenderer>(true);
    if (enabled_ && label) {
        fw::GameObject& made = runtime().instantiate(label);
        labelObject_ = &made;
        labelText_ = made.getComponentInChildren<fw::UiText>(true);
    }
    show(false);
}

void GhostRider::physicsTick() {
    fw::Runtime& rt = runtime();
    fw::ReplaySession* replay = rt.system<fw::ReplaySession>();
    if (!replay) return;
    if (!rider_ || !rider_->activeInHierarchy()) {
        rider_ = rt.findWithTag("Player");
        controller_ = rider_ ? rider_->getComponent<PlayerController>() : nullptr;
    }
    if (!rider_) {
        controller_ = {};
        return;
    }
    const fw::Transform& t = rider_->transform();
    // The ride's time starts when the rider sets off, not with the scene: the tutorial and the
    // wait for the first touch last as long as the player likes.
    if (!setOff_ && controller_ && controller_->currentPlayerState == playerStates::alive) setOff_ = true;
    if (setOff_) {
        replay->notePose({t.position(), t.rotation()});
        replay->noteDistance(GameState::of(rt).distance);
    }
    if (!enabled_) return;
    const std::vector<fw::RiderPose>& rival = replay->rivalPoses();
    if (rival.empty()) return show(false);
    if (!setOff_) {
        // Waiting beside the rider at the start, wherever this ride starts.
        const fw::Vec3 apart = t.position() - rival.front().position;
        shift_ = glm::length(apart) > kSameStart ? apart : fw::Vec3(0, 0, 0);
    }
    // A pose is taken before the step moves the rider, and the rider is seen after it: the ghost
    // takes the pose its rider had once this step was done.
    const std::size_t shown = setOff_ ? ++step_ : 0;
    if (shown >= rival.size()) return show(false);
    transform().setPositionAndRotation(rival[shown].position + shift_ + offset, rival[shown].rotation);
    const float behind = t.position().x - transform().position().x;
    fade(1.0f - std::clamp((behind - fadeFrom) / std::max(fadeTo - fadeFrom, 1e-3f), 0.0f, 1.0f));
    show(strength_ > 0);
}

void GhostRider::lateTick() {
    fw::GameObject* shownLabel = labelObject_.get();
    if (!shownLabel) return;
    const bool ghostShown = model && model->activeSelf() && strength_ > 0;
    fw::Camera* camera = ghostShown ? fw::Camera::main(runtime()) : nullptr;
    const fw::Screen& screen = runtime().screen();
    const fw::Vec3 at =
        camera ? camera->worldToScreenPoint(transform().position() + labelAbove, screen.width, screen.height)
               : fw::Vec3(0, 0, -1);
    const bool on = at.z > 0;
    if (shownLabel->activeSelf() != on) shownLabel->setActive(on);
    if (!on || !labelText_) return;
    // Below a canvas, an element's world position is its place on the screen in pixels.
    labelText_->transform().setPosition(fw::Vec3(at.x, at.y, 0));
    labelText_->color.a = strength_;
}

void GhostRider::show(bool on) {
    if (model && model->activeSelf() != on) model->setActive(on);
}

void GhostRider::fade(float strength) {
    // Small steps are not worth a material write; gone and full strength always are.
    if (strength == strength_ || (std::abs(strength - strength_) < 0.01f && strength > 0 && strength < 1))
        return;
    strength_ = strength;
    fw::Color c = color;
    c.a *= strength;
    for (fw::MeshRenderer* r : renderers_)
        for (int slot = 0; slot < r->materialCount(); ++slot)
            r->setColor("_Color", c, slot);
}

void GhostRider::describe(fw::FieldVisitor& f) {
    fw::Component::describe(f);
    f.field("model", model);
    f.field("offset", offset);
    f.field("color", color);
    f.field("label", label);
    f.field("labelAbove", labelAbove);
    f.field("fadeFrom", fadeFrom);
    f.field("fadeTo", fadeTo);
}
