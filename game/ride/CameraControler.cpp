/*
 * Keeps the camera with its target through one shared placement step. FollowStep eases the height
 * held in followY and Settle sets it outright; both then let place() write position and field of
 * view. Only the height is eased: x follows exactly and z stays fixed.
 */
#include "game/ride/CameraControler.h"

#include "engine/reflect/Fields.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/time/Time.h"

void CameraControler::onActivate() {
    ToviEvents::OnGameEnd.add<&CameraControler::OnGameEnd>(this);
}

void CameraControler::onDeactivate() {
    ToviEvents::OnGameEnd.remove<&CameraControler::OnGameEnd>(this);
}

void CameraControler::OnGameEnd(const ToviSender&, const ToviEventArgs&) {
    setEnabled(false);
}

void CameraControler::FollowStep() {
    if (!target) return;
    const fw::Vec3 t = target->transform().position();
    // While the rider falls out of the world the camera waits where it is.
    if (t.y < -4.0f) return;
    // Each call closes 2 × deltaTime of the remaining gap: a gap of 3 at 0.02 s shrinks by 0.12.
    // Extra calls in a frame therefore make the camera catch up faster.
    followY = fw::lerp(followY, t.y + offset.y, 2.0f * time().deltaTime());
    place(t);
}

void CameraControler::Settle() {
    if (!target) return;
    const fw::Vec3 t = target->transform().position();
    // This is the height at which the easing in FollowStep has no gap left.
    followY = t.y + offset.y;
    place(t);
}

void CameraControler::place(const fw::Vec3& t) {
    transform().setPosition({t.x + offset.x, followY, offset.z});
    // Finding the main camera walks the scene; the step runs several times a frame.
    if (!mainCamera_ || !mainCamera_->isRunning()) mainCamera_ = fw::Camera::main(runtime());
    // Comes to t.y + 55, so 60 at height 5. FollowStep stops below -4, so through it the value
    // stays at 51 or more.
    if (mainCamera_) mainCamera_->fieldOfView = (t.y / 15.0f) * 15.0f + 55.0f;
}

void CameraControler::describe(fw::FieldVisitor& f) {
    fw::Component::describe(f);
    f.field("offset", offset);
    f.field("target", target);
    f.field("followY", followY);
    f.method("FollowStep", [this](std::string_view) { FollowStep(); });
}
