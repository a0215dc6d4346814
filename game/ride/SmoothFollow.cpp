/*
 * Runs in the late tick and eases yaw and height towards the target's, then derives the position
 * from the eased yaw and turns to face the target. Without a target the camera stays put.
 */
#include "game/ride/SmoothFollow.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"

void SmoothFollow::lateTick() {
    if (!target) return;
    fw::Transform& me = transform();
    const fw::Transform& t = target->transform();
    const float dt = time().deltaTime();

    const float wantedYaw = t.eulerAngles().y;
    const float wantedHeight = t.position().y + height;
    // The damping is a rate per second: 3 at a 0.02 s frame closes 6% of the gap.
    const float yaw = fw::lerpAngle(me.eulerAngles().y, wantedYaw, rotationDamping * dt);
    const float newHeight = fw::lerp(me.position().y, wantedHeight, heightDamping * dt);

    fw::Vec3 p = t.position() - fw::quatFromEuler({0, yaw, 0}) * fw::Vec3(0, 0, 1) * distance;
    // Height is eased separately, so it replaces the target's own height.
    p.y = newHeight;
    me.setPosition(p);

    const fw::Vec3 look = t.position() - p;
    // A zero-length direction cannot be normalized, so the old rotation stays.
    if (glm::length(look) > 1e-6f) me.setRotation(glm::quatLookAtLH(glm::normalize(look), fw::Vec3(0, 1, 0)));
}

void SmoothFollow::describe(fw::FieldVisitor& f) {
    fw::Component::describe(f);
    f.field("target", target);
    f.field("distance", distance);
    f.field("height", height);
    f.field("rotationDamping", rotationDamping);
    f.field("heightDamping", heightDamping);
}
