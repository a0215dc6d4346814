#include "game/ride/GhostRider.h"

#include "engine/prefs/Preferences.h"
#include "engine/reflect/Fields.h"
#include "engine/replay/ReplaySession.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"

void GhostRider::onStart() {
    enabled_ = prefs().getInt("GhostEnabled", 1) != 0;
    show(false);
}

void GhostRider::physicsTick() {
    fw::Runtime& rt = runtime();
    fw::ReplaySession* replay = rt.system<fw::ReplaySession>();
    if (!replay) return;
    if (!rider_ || !rider_->activeInHierarchy()) rider_ = rt.findWithTag("Player");
    if (!rider_) return;
    const fw::Transform& t = rider_->transform();
    replay->notePose({t.position(), t.rotation()});
    const std::size_t step = step_++;
    if (!enabled_) return;
    // A pose is taken before the step moves the rider, and the rider is seen after it: the ghost
    // takes the pose its rider had once this step was done.
    const std::vector<fw::RiderPose>& rival = replay->rivalPoses();
    const std::size_t shown = step + 1;
    show(shown < rival.size());
    if (shown < rival.size())
        transform().setPositionAndRotation(rival[shown].position + offset, rival[shown].rotation);
}

void GhostRider::show(bool on) {
    if (model && model->activeSelf() != on) model->setActive(on);
}

void GhostRider::describe(fw::FieldVisitor& f) {
    fw::Component::describe(f);
    f.field("model", model);
    f.field("offset", offset);
}
