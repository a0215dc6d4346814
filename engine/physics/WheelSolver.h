#pragma once
// How a wheel finds the ground and pushes its body; the physics world runs it every step.
#include <btBulletDynamicsCommon.h>

namespace fw {
class WheelCollider;
}

namespace fw::physics_detail {

/// The ground under one wheel.
struct WheelGround {
    bool grounded = false;
    btVector3 point{0, 0, 0};
    btVector3 normal{0, 1, 0};
    float compression = 0;                    // from full extension; beyond the travel when bottomed out
    const btCollisionObject* ground = nullptr;
    int groundChild = -1;                     // child of a compound ground
};

/// The wheel's mount in world space.
struct WheelMount {
    btVector3 point;                          // where the suspension is fixed
    btVector3 up;                             // the suspension pushes along this
    btVector3 forward;                        // rolling direction
};

/// Casts the wheel's ray, ignoring its own body and contact-free objects.
WheelGround castWheel(const btCollisionWorld& world, const btCollisionObject& body, const WheelMount& mount,
                      float radius, float travel);

/// The suspension's push for this step in newtons, from the compression and its speed before any
/// wheel pushes; `wheelsOnGround` of the body share the damping.
float suspensionLoad(const btRigidBody& body, const WheelCollider& wheel, const WheelMount& mount,
                     const WheelGround& ground, int wheelsOnGround, float step);

/// Applies the suspension's load, the stop at the end of the travel and the tyre's impulses;
/// returns the wheel's load in newtons.
float pushWheel(btRigidBody& body, const WheelCollider& wheel, const WheelMount& mount, const WheelGround& ground,
                float load, btVector3& forwardDir, btVector3& sidewaysDir, float step);

} // namespace fw::physics_detail
