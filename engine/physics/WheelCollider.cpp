/*
 * Gives access to a wheel's settings and to its state from the last physics step. Activation adds
 * the wheel to the runtime's physics world, if there is one, and deactivation takes it out. The
 * getters read private state that this class never writes, which PhysicsWorld can reach as a
 * friend.
 */
#include "engine/physics/WheelCollider.h"

#include "engine/physics/PhysicsModule.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/Transform.h"

namespace fw {

bool WheelCollider::getGroundHit(WheelHit& hit) const {
    // In the air the caller's hit is left untouched, so check the result first.
    if (!grounded_) return false;
    hit = hit_;
    return true;
}

void WheelCollider::worldPose(Vec3& position, Quat& rotation) const {
    const Transform& t = transform();
    position = t.transformPoint(center) - t.up() * extension_;
    rotation = t.rotation();
}

RigidBody* WheelCollider::attachedRigidBody() const {
    return body_;
}

void WheelCollider::describe(FieldVisitor& f) {
    Component::describe(f);
    f.field("center", center);
    f.field("radius", radius, kPositive);
    f.field("suspensionDistance", suspensionDistance);
    f.field("spring", spring);
    f.field("damper", damper);
    f.field("forwardFriction", forwardFriction);
    f.field("sidewaysFriction", sidewaysFriction);
    f.field("forceAppPointDistance", forceAppPointDistance);
    f.field("motorTorque", motorTorque);
}

void WheelCollider::onActivate() {
    if (PhysicsWorld* w = physicsOf(runtime())) w->add(*this);
}

void WheelCollider::onDeactivate() {
    if (world_) world_->remove(*this);
}

} // namespace fw
