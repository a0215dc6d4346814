#include "engine/physics/WheelSolver.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/PhysicsGroups.h"
#include "engine/physics/RayCast.h"
#include "engine/physics/WheelCollider.h"

namespace fw::physics_detail {
namespace {

// Solid things other than the wheel's own body.
class GroundOnly final : public RayFilter {
public:
    explicit GroundOnly(const btCollisionObject& self) : self_(self) {}
    bool accepts(const btCollisionObject& o) const override { return &o != &self_ && o.hasContactResponse(); }

private:
    const btCollisionObject& self_;
};

// How much the velocity of a point r (from the centre of mass) along d changes per unit impulse
// along d at that point, with the body's axis locks.
btScalar inverseMassAlong(const btRigidBody& body, const btVector3& r, const btVector3& d) {
    const btVector3 linear = d * body.getLinearFactor() * body.getInvMass();
    const btVector3 angular = (body.getInvInertiaTensorWorld() * r.cross(d)) * body.getAngularFactor();
    return d.dot(linear + angular.cross(r));
}

btVector3 groundVelocity(const WheelGround& g, const btVector3& at) {
    if (const btRigidBody* rb = btRigidBody::upcast(g.ground))
        return rb->getVelocityInLocalPoint(at - rb->getCenterOfMassPosition());
    return {0, 0, 0};
}

void pushGround(const WheelGround& g, const btVector3& impulse, const btVector3& at) {
    auto* rb = const_cast<btRigidBody*>(btRigidBody::upcast(g.ground));
    if (rb && rb->getInvMass() > 0) rb->applyImpulse(-impulse, at - rb->getCenterOfMassPosition());
}

} // namespace

WheelGround castWheel(const btCollisionWorld& world, const btCollisionObject& body, const WheelMount& mount,
                      float radius, float travel) {
    // The ray starts one radius above the mount, so that a wheel pressed past its travel (a hard
    // landing) still finds the ground it sank into.
    const btVector3 from = mount.point + mount.up * radius;
    const float length = travel + 2 * radius;
    const btVector3 to = from - mount.up * length;
    WheelGround g;
    RayHit hit;
    if (!castRay(world, from, to, kSolidGroups, GroundOnly(body), hit)) return g;
    g.grounded = true;
    g.point = from.lerp(to, hit.fraction);
    g.normal = hit.normal;
    g.compression = length - hit.fraction * length;
    g.ground = hit.object;
    g.groundChild = hit.child;
    return g;
}

// The tyre model. The wheel has no spin of its own: it rolls freely unless the motor drives it.
// Along the rolling direction the motor's force (torque / radius) reaches the ground up to
// forwardFriction × load; across it the tyre removes the sideways sliding of the contact point,
// with at most sidewaysFriction × load. The two limits are separate (no friction circle). The
// load is the suspension's push: spring × compression + damper × compression speed, never
// pulling; all wheels of a body take their speeds before any of them pushes, and together they
// never damp more than the compression speed away within one step. Past its travel the wheel
// stops the body like a rigid contact.
float suspensionLoad(const btRigidBody& body, const WheelCollider& wheel, const WheelMount& mount,
                     const WheelGround& ground, int wheelsOnGround, float step) {
    if (!ground.grounded || body.getInvMass() <= 0) return 0;
    const btVector3 com = body.getCenterOfMassPosition();
    const float travel = std::max(wheel.suspensionDistance, 0.0f);
    const float compressionSpeed =
        -(body.getVelocityInLocalPoint(mount.point - com) - groundVelocity(ground, mount.point)).dot(mount.up);
    float damping = wheel.damper * compressionSpeed;
    const btScalar k = inverseMassAlong(body, mount.point - com, mount.up);
    if (k > SIMD_EPSILON) {
        const float most = std::abs(compressionSpeed) / k / step / static_cast<float>(std::max(wheelsOnGround, 1));
        damping = std::clamp(damping, -most, most);
    }
    return std::max(0.0f, wheel.spring * std::min(ground.compression, travel) + damping);
}

float pushWheel(btRigidBody& body, const WheelCollider& wheel, const WheelMount& mount, const WheelGround& ground,
                float load, btVector3& forwardDir, btVector3& sidewaysDir, float step) {
    if (!ground.grounded || body.getInvMass() <= 0) return 0;
    const btVector3 com = body.getCenterOfMassPosition();
    const btVector3& n = ground.normal;
    const float travel = std::max(wheel.suspensionDistance, 0.0f);
    const btVector3 at = ground.point + mount.up * wheel.forceAppPointDistance;
    const btVector3 r = at - com;
    auto slip = [&](const btVector3& p) { return body.getVelocityInLocalPoint(p - com) - groundVelocity(ground, p); };

    btVector3 total = n * (load * step);
    body.applyImpulse(total, r);
    if (ground.compression > travel) {
        const btVector3 contact = ground.point - com;
        const btScalar kn = inverseMassAlong(body, contact, n);
        const float bias = std::min(0.2f * (ground.compression - travel) / step, 2.0f);
        if (kn > SIMD_EPSILON) {
            const float j = (bias - slip(ground.point).dot(n)) / kn;
            if (j > 0) {
                body.applyImpulse(n * j, contact);
                total += n * j;
                load += j / step;
            }
        }
    }

    // Tyre.
    btVector3 forward = mount.forward - n * mount.forward.dot(n);
    if (forward.length2() > 1e-8f) {
        forward.normalize();
        const btVector3 side = n.cross(forward).normalized();
        forwardDir = forward;
        sidewaysDir = side;

        const float grip = wheel.forwardFriction * load;
        const float drive = std::clamp(wheel.motorTorque / std::max(wheel.radius, 1e-3f), -grip, grip);
        const btVector3 driveImpulse = forward * (drive * step);
        body.applyImpulse(driveImpulse, r);
        total += driveImpulse;

        const btScalar ks = inverseMassAlong(body, r, side);
        if (ks > SIMD_EPSILON) {
            const float most = wheel.sidewaysFriction * load * step;
            const float j = std::clamp(-slip(at).dot(side) / ks, -most, most);
            body.applyImpulse(side * j, r);
            total += side * j;
        }
    }
    pushGround(ground, total, ground.point);
    return load;
}

} // namespace fw::physics_detail
