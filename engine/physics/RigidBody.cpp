/*
 * Gives a body one interface to its motion whether or not Bullet simulates it: velocities and
 * impulses go straight to the Bullet body while record_ is set, and to the body's own fields
 * otherwise. Forces in Force mode are only summed here, for the next physics step to use. Poses
 * live in the object's transform, which is written first and then handed to the world. The two
 * pointers answer different questions: world_ says there is a world to notify, record_ that a
 * Bullet body exists.
 */
#include "engine/physics/RigidBody.h"

#include "engine/physics/PhysicsModule.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/detail/PhysicsRecords.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/Transform.h"

namespace fw {

using physics_detail::toBt;
using physics_detail::toVec;

void RigidBody::describe(FieldVisitor& f) {
    Component::describe(f);
    f.field("mass", mass);
    f.field("drag", drag);
    f.field("angularDrag", angularDrag);
    f.field("maxAngularVelocity", maxAngularVelocity);
    f.field("useGravity", useGravity);
    f.field("isKinematic", isKinematic);
    f.field("freezePositionX", freezePositionX);
    f.field("freezePositionY", freezePositionY);
    f.field("freezePositionZ", freezePositionZ);
    f.field("freezeRotationX", freezeRotationX);
    f.field("freezeRotationY", freezeRotationY);
    f.field("freezeRotationZ", freezeRotationZ);
    f.field("centerOfMass", centerOfMass);
}

void RigidBody::onActivate() {
    // Without physics installed world_ stays null, and the body lives on its own fields until
    // installPhysics takes in the running components.
    if (PhysicsWorld* w = physicsOf(runtime())) w->add(*this);
}

void RigidBody::onDeactivate() {
    if (world_) world_->remove(*this);
}

Vec3 RigidBody::velocity() const {
    return record_ ? toVec(record_->rb->getLinearVelocity()) : velocity_;
}

void RigidBody::setVelocity(const Vec3& v) {
    // A locked axis is multiplied by 0: with freezePositionY set, (3, 2, 1) is stored as (3, 0,
    // 1).
    const Vec3 free(freezePositionX ? 0 : 1, freezePositionY ? 0 : 1, freezePositionZ ? 0 : 1);
    if (record_)
        record_->rb->setLinearVelocity(toBt(v * free));
    else
        velocity_ = v * free;
}

Vec3 RigidBody::angularVelocity() const {
    return record_ ? toVec(record_->rb->getAngularVelocity()) : angularVelocity_;
}

void RigidBody::setAngularVelocity(const Vec3& w) {
    const Vec3 free(freezeRotationX ? 0 : 1, freezeRotationY ? 0 : 1, freezeRotationZ ? 0 : 1);
    if (record_)
        record_->rb->setAngularVelocity(toBt(w * free));
    else
        angularVelocity_ = w * free;
}

Vec3 RigidBody::position() const {
    return transform().position();
}

void RigidBody::setPosition(const Vec3& p) {
    transform().setPosition(p);
    // The transform must be set first, because syncBody takes the pose from the object; true drops
    // the contact points of the old place.
    if (world_) world_->syncBody(*this, true);
}

Quat RigidBody::rotation() const {
    return transform().rotation();
}

void RigidBody::setRotation(const Quat& q) {
    transform().setRotation(q);
    if (world_) world_->syncBody(*this, false);
}

void RigidBody::moveRotationTowards(const Quat& target, float fraction) {
    // Each call covers a share of the angle still left: at 0.25, a gap of 40 degrees shrinks to
    // 30, then to 22.5.
    setRotation(slerp(rotation(), target, fraction));
}

Vec3 RigidBody::worldCenterOfMass() const {
    return transform().transformPoint(centerOfMass);
}

void RigidBody::addForce(const Vec3& force, ForceMode mode) {
    if (mode == ForceMode::Force) {
        force_ += force;
    } else if (record_) {
        record_->rb->applyCentralImpulse(toBt(force));
    } else if (!isKinematic && mass > 0) {
        // An impulse of 6 on a mass of 2 adds 3 m/s; the mass test keeps the division away from
        // zero.
        velocity_ += force / mass;
    }
}

void RigidBody::addForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode) {
    if (mode == ForceMode::Force) {
        force_ += force;
        // The lever arm starts at the centre of mass: a force (0, 0, 10) applied 2 m along +x from
        // it adds a torque of (0, -20, 0).
        torque_ += glm::cross(worldPoint - worldCenterOfMass(), force);
    } else if (record_) {
        btRigidBody& rb = *record_->rb;
        // Bullet expects the point relative to the centre of mass, in world axes, hence the
        // subtraction.
        rb.applyImpulse(toBt(force), toBt(worldPoint) - rb.getCenterOfMassPosition());
    } else if (!isKinematic && mass > 0) {
        velocity_ += force / mass;
    }
}

void RigidBody::addTorque(const Vec3& torque, ForceMode mode) {
    if (mode == ForceMode::Force)
        torque_ += torque;
    else if (record_)
        record_->rb->applyTorqueImpulse(toBt(torque));
}

void RigidBody::freezeAll() {
    // Sets the flags only; a velocity the body already has is not changed here.
    freezePositionX = freezePositionY = freezePositionZ = true;
    freezeRotationX = freezeRotationY = freezeRotationZ = true;
}

} // namespace fw
