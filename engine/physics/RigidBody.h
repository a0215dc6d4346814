#pragma once
// A body moved by the physics world: gravity, forces, contacts and its wheels.
//
// The body's shape is the compound of the colliders on its object and on the children below it
// (down to the next RigidBody). After each physics step a dynamic body writes its pose to its
// object; moving the object from outside (its transform) puts the body there at once, keeping
// its velocity. A kinematic body follows its object and pushes dynamic bodies without being
// pushed. Axis locks are in world axes: a locked position axis keeps its value, a locked
// rotation axis gets no turning about it.
#include "engine/math/Math.h"
#include "engine/scene/Component.h"

namespace fw {

class PhysicsWorld;

namespace physics_detail {
struct BodyRecord;
}

enum class ForceMode {
    Force,   // newtons, spread over the next physics step
    Impulse, // newton-seconds, at once
};

class RigidBody : public Component {
  public:
    float mass = 1;               // kilograms
    float drag = 0;               // linear: velocity *= 1 / (1 + step × drag) per step
    float angularDrag = 0.05f;    // the same for the angular velocity
    float maxAngularVelocity = 7; // radians per second
    bool useGravity = true;
    bool isKinematic = false;
    bool freezePositionX = false, freezePositionY = false, freezePositionZ = false;
    bool freezeRotationX = false, freezeRotationY = false, freezeRotationZ = false;
    Vec3 centerOfMass{0, 0, 0}; // in the object's local space

    Vec3 velocity() const; // metres per second, world
    void setVelocity(const Vec3& v);
    Vec3 angularVelocity() const; // radians per second, world axes
    void setAngularVelocity(const Vec3& w);
    Vec3 position() const;           // the object's world position
    void setPosition(const Vec3& p); // moves body and object now
    Quat rotation() const;           // the object's world rotation
    void setRotation(const Quat& q); // turns body and object now
    /// Turns towards `target` by spherical interpolation with `fraction` (clamped to [0, 1]).
    void moveRotationTowards(const Quat& target, float fraction);
    Vec3 worldCenterOfMass() const;

    void addForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    /// A force at a world point: it also turns the body about its centre of mass.
    void addForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode = ForceMode::Force);
    void addTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);

    /// Locks every position and rotation axis.
    void freezeAll();
    /// True while the body is simulated (running, with a physics world installed).
    bool inWorld() const { return record_ != nullptr; }

    void describe(FieldVisitor& f) override;
    void onActivate() override;
    void onDeactivate() override;

  private:
    friend class PhysicsWorld;
    PhysicsWorld* world_ = nullptr;
    physics_detail::BodyRecord* record_ = nullptr;
    bool held_ = false;      // the world was full when it came: it stays still, its colliders too
    Vec3 velocity_{0, 0, 0}; // kept while out of the world
    Vec3 angularVelocity_{0, 0, 0};
    Vec3 force_{0, 0, 0}; // gathered for the next step, about the centre of mass
    Vec3 torque_{0, 0, 0};
};

} // namespace fw
