#pragma once
// A wheel on a suspension, for the nearest RigidBody above it.
//
// Each physics step a ray from the mount point (the object's position plus `center`) goes down
// the object's -y by suspensionDistance + radius. On a hit the spring and damper carry the body,
// and the tyre pushes it: the motor torque along the object's forward (+z) axis and sideways
// grip, both limited by friction × the wheel's load. The wheel itself has no collision shape.
#include "engine/math/Math.h"
#include "engine/scene/Component.h"

namespace fw {

class Collider;
class PhysicsWorld;
class RigidBody;

/// Where a wheel touches the ground.
struct WheelHit {
    Vec3 point{0, 0, 0};      // world contact point
    Vec3 normal{0, 1, 0};     // ground normal
    Vec3 forwardDir{0, 0, 1}; // rolling direction along the ground
    Vec3 sidewaysDir{1, 0, 0};
    float force = 0;              // suspension load in newtons, last step
    Collider* collider = nullptr; // the ground (nullptr once that collider has gone)
};

class WheelCollider : public Component {
  public:
    Vec3 center{0, 0, 0}; // mount point, in the object's local space
    float radius = 0.5f;
    float suspensionDistance = 0.3f; // travel from fully compressed to fully extended
    float spring = 35000;            // newtons per metre of compression
    float damper = 4500;             // newtons per metre per second
    float forwardFriction = 1;       // grip coefficient along the rolling direction
    float sidewaysFriction = 1;      // grip coefficient across it
    float forceAppPointDistance = 0; // tyre forces act this far above the contact point
    float motorTorque = 0;           // newton-metres; kept until set again

    /// True when the last physics step found ground under the wheel.
    bool isGrounded() const { return grounded_; }
    /// The ground contact of the last step; false in the air.
    bool getGroundHit(WheelHit& hit) const;
    /// The wheel's centre on its suspension and the mount's rotation.
    void worldPose(Vec3& position, Quat& rotation) const;
    /// The body this wheel carries, or nullptr.
    RigidBody* attachedRigidBody() const;

    void describe(FieldVisitor& f) override;
    void onActivate() override;
    void onDeactivate() override;

  private:
    friend class PhysicsWorld;
    PhysicsWorld* world_ = nullptr;
    RigidBody* body_ = nullptr;
    bool grounded_ = false;
    WheelHit hit_;
    float extension_ = 0; // how far the wheel hangs below its mount
};

} // namespace fw
