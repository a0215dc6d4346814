#include "engine/physics/detail/WheelSolver.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/WheelCollider.h"
#include "engine/physics/detail/PhysicsGroups.h"
#include "engine/physics/detail/RayCast.h"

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

// The wheel model.
//
// Suspension: each grounded wheel pushes along the ground normal, never pulling. The spring's push
// is spring × compression (explicit); the damper is implicit: the wheels of a body settle their
// damping impulses together (a few Gauss-Seidel passes), each wheel's impulse being damper × step
// × the compression speed left after all of them, so that no damper, however stiff, throws the
// body back. Past its travel the wheel stops the body like a rigid contact.
//
// Tyre: the wheel has no spin of its own; it rolls freely unless the motor drives it. Along the
// rolling direction the motor's force (torque / radius) reaches the ground up to forwardFriction
// × load; across it the tyre removes the sideways sliding of the contact point, with at most
// sidewaysFriction × load. The two limits are separate (no friction circle). Tyre forces act
// forceAppPointDistance above the contact point.
void pushWheels(std::vector<WheelStep>& wheels, float step) {
    constexpr int kPasses = 6;
    auto slip = [](const WheelStep& w, const btVector3& p) {
        return w.body->getVelocityInLocalPoint(p - w.body->getCenterOfMassPosition()) -
               groundVelocity(w.ground, p);
    };
    auto active = [](const WheelStep& w) { return w.ground.grounded && w.body->getInvMass() > 0; };

    for (WheelStep& w : wheels) {
        if (!active(w)) continue;
        const btVector3 at = w.ground.point + w.mount.up * w.wheel->forceAppPointDistance;
        w.arm = at - w.body->getCenterOfMassPosition();
        w.reach = inverseMassAlong(*w.body, w.arm, w.ground.normal);
        const float travel = std::max(w.wheel->suspensionDistance, 0.0f);
        w.springImpulse = w.wheel->spring * std::min(w.ground.compression, travel) * step;
        w.dampingImpulse = 0;
        w.body->applyImpulse(w.ground.normal * w.springImpulse, w.arm);
    }
    for (int pass = 0; pass < kPasses; ++pass)
        for (WheelStep& w : wheels) {
            if (!active(w) || w.wheel->damper <= 0) continue;
            const btVector3& normal = w.ground.normal;
            const float cdt = w.wheel->damper * step;
            const float compressionSpeed = -slip(w, w.body->getCenterOfMassPosition() + w.arm).dot(normal);
            float target = cdt * (compressionSpeed + w.reach * w.dampingImpulse) / (1 + cdt * w.reach);
            target = std::max(target, -w.springImpulse); // the wheel pushes, it never pulls
            w.body->applyImpulse(normal * (target - w.dampingImpulse), w.arm);
            w.dampingImpulse = target;
        }

    for (WheelStep& w : wheels) {
        if (!active(w)) {
            w.load = 0;
            continue;
        }
        btRigidBody& body = *w.body;
        const btVector3& normal = w.ground.normal;
        const btVector3 com = body.getCenterOfMassPosition();
        const float travel = std::max(w.wheel->suspensionDistance, 0.0f);
        btVector3 total = normal * (w.springImpulse + w.dampingImpulse);
        float load = (w.springImpulse + w.dampingImpulse) / step;

        if (w.ground.compression > travel) {
            const btVector3 contact = w.ground.point - com;
            const btScalar kn = inverseMassAlong(body, contact, normal);
            const float bias = std::min(0.1f * (w.ground.compression - travel) / step, 0.5f);
            if (kn > SIMD_EPSILON) {
                const float j = (bias - slip(w, w.ground.point).dot(normal)) / kn;
                if (j > 0) {
                    body.applyImpulse(normal * j, contact);
                    total += normal * j;
                    load += j / step;
                }
            }
        }

        btVector3 forward = w.mount.forward - normal * w.mount.forward.dot(normal);
        if (forward.length2() > 1e-8f) {
            forward.normalize();
            const btVector3 side = normal.cross(forward).normalized();
            w.forwardDir = forward;
            w.sidewaysDir = side;

            const float grip = w.wheel->forwardFriction * load;
            const float drive =
                std::clamp(w.wheel->motorTorque / std::max(w.wheel->radius, 1e-3f), -grip, grip);
            const btVector3 driveImpulse = forward * (drive * step);
            body.applyImpulse(driveImpulse, w.arm);
            total += driveImpulse;

            const btScalar ks = inverseMassAlong(body, w.arm, side);
            if (ks > SIMD_EPSILON) {
                const float most = w.wheel->sidewaysFriction * load * step;
                const float j = std::clamp(-slip(w, com + w.arm).dot(side) / ks, -most, most);
                body.applyImpulse(side * j, w.arm);
                total += side * j;
            }
        }
        pushGround(w.ground, total, w.ground.point);
        w.load = load;
    }
}

} // namespace fw::physics_detail
