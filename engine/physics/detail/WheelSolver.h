#pragma once
// How wheels find the ground and push their bodies; the physics world runs it every step.
#include <vector>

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
    float compression = 0; // from full extension; beyond the travel when bottomed out
    const btCollisionObject* ground = nullptr;
    int groundChild = -1; // child of a compound ground
};

/// The wheel's mount in world space.
struct WheelMount {
    btVector3 point;   // where the suspension is fixed
    btVector3 up;      // the suspension pushes along this
    btVector3 forward; // rolling direction
};

/// One wheel of one step: what the world found, and what the solver worked out.
struct WheelStep {
    WheelCollider* wheel = nullptr;
    btRigidBody* body = nullptr;
    WheelMount mount;
    WheelGround ground;
    float load = 0; // newtons, the suspension's push this step
    btVector3 forwardDir{0, 0, 1};
    btVector3 sidewaysDir{1, 0, 0};

    // The solver's working values.
    btVector3 arm{0, 0, 0}; // from the centre of mass to where the wheel pushes
    btScalar reach = 0;     // inverse mass along the normal there
    float springImpulse = 0;
    float dampingImpulse = 0;
};

/// Casts the wheel's ray, ignoring its own body and contact-free objects.
WheelGround castWheel(const btCollisionWorld& world, const btCollisionObject& body, const WheelMount& mount,
                      float radius, float travel);

/// Applies one step of suspension and tyre impulses of every grounded wheel to its body.
void pushWheels(std::vector<WheelStep>& wheels, float step);

} // namespace fw::physics_detail
