/*
 * Places its object at the target plus offset on request; x and z follow at once, while the height
 * is eased through followY, which carries over between calls.
 */
#include "game/ride/CameraController.h"

#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"

void CameraController::UpdateCam() {
    if (!target) return;
    const fw::Vec3 t = target->transform().position();
    // At a time step of 0.002 seconds the factor is 0.2, a fifth of the remaining gap.
    followY = fw::lerp(followY, t.y + offset.y, time().deltaTime() * 100.0f);
    transform().setPosition({t.x + offset.x, followY, t.z + offset.z});
}

void CameraController::describe(fw::FieldVisitor& f) {
    fw::Component::describe(f);
    f.field("offset", offset);
    f.field("target", target);
    f.field("followY", followY);
    f.method("UpdateCam", [this](std::string_view) { UpdateCam(); });
}
