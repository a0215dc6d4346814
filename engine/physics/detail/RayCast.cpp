/*
 * Casts a segment through the broadphase and keeps the nearest surface it meets, with closed-form
 * tests for boxes, spheres and capsules and Bullet's general test for other shapes. castRay hands
 * a Cast to the broadphase, which calls process for objects whose bounds the ray may cross;
 * process filters them and gives test the shape or each compound child. hitShape moves the ray
 * into the shape's space and picks the exact test. Distances are fractions of the segment
 * throughout, and the caller's RayHit is the one shared result that a nearer hit overwrites.
 */
#include "engine/physics/detail/RayCast.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/detail/PhysicsGroups.h"

namespace fw::physics_detail {
namespace {

// A ray in a shape's own space: p + t·d for t in [0, 1].
struct LocalRay {
    btVector3 p;
    // Not normalised: it spans the whole segment, so a t found with it is already the fraction
    // along the world ray.
    btVector3 d;
};

// Slab test: enter is the latest entry through the pairs of faces, exit the earliest way out, and
// the ray misses once enter passes exit. With half.y = 1, p.y = 3 and d.y = -4, the y faces give
// 0.5 and 1, so a ray straight down over the box gets t = 0.5 and the normal +y.
bool hitBox(const LocalRay& r, const btVector3& half, btScalar& t, btVector3& n) {
    btScalar enter = -BT_LARGE_FLOAT, exit = BT_LARGE_FLOAT;
    int axis = -1;
    btScalar sign = 1;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(r.d[i]) < SIMD_EPSILON) {
            // Parallel to this pair of faces, the ray is between them all along or not at all, and
            // a division by d would blow up.
            if (r.p[i] < -half[i] || r.p[i] > half[i]) return false;
            continue;
        }
        btScalar t1 = (-half[i] - r.p[i]) / r.d[i];
        btScalar t2 = (half[i] - r.p[i]) / r.d[i];
        if (t1 > t2) std::swap(t1, t2);
        if (t1 > enter) {
            enter = t1;
            axis = i;
            sign = r.d[i] > 0 ? -1 : 1;
        }
        exit = std::min(exit, t2);
        if (enter > exit) return false;
    }
    if (exit < 0 || enter > 1 || axis < 0) return false;
    // A start inside the box has a negative enter, which becomes 0; the normal is then that of the
    // face the ray's line crossed behind the start.
    t = std::max<btScalar>(enter, 0);
    n = btVector3(0, 0, 0);
    n[axis] = sign;
    return true;
}

bool hitSphere(const LocalRay& r, const btVector3& centre, btScalar radius, btScalar& t, btVector3& n) {
    const btVector3 m = r.p - centre;
    const btScalar c = m.dot(m) - radius * radius;
    if (c <= 0) { // starts inside
        t = 0;
        n = m.length2() > SIMD_EPSILON ? m.normalized() : -r.d.normalized();
        return true;
    }
    const btScalar a = r.d.dot(r.d);
    const btScalar b = m.dot(r.d);
    const btScalar disc = b * b - a * c;
    // The start is outside here, so b > 0 means the ray heads away from the centre and no root
    // lies ahead.
    if (a < SIMD_EPSILON || b > 0 || disc < 0) return false;
    const btScalar s = (-b - std::sqrt(disc)) / a;
    if (s < 0 || s > 1) return false;
    t = s;
    n = (m + r.d * s) / radius;
    return true;
}

bool hitCapsule(const LocalRay& r, int axis, btScalar halfHeight, btScalar radius, btScalar& t,
                btVector3& n) {
    bool any = false;
    btScalar best = 2;
    btVector3 bestN;
    // The side: an infinite cylinder about the axis, clipped to the straight part.
    btVector3 p = r.p, d = r.d;
    // Without its axis component the ray meets the side as a circle in the plane across the axis.
    p[axis] = 0;
    d[axis] = 0;
    const btScalar a = d.dot(d);
    const btScalar c = p.dot(p) - radius * radius;
    if (c <= 0 && std::abs(r.p[axis]) <= halfHeight) { // starts inside the straight part
        t = 0;
        n = p.length2() > SIMD_EPSILON ? p.normalized() : -r.d.normalized();
        return true;
    }
    // A start within the infinite cylinder but beyond the straight part (c <= 0) can only enter
    // through a cap, so the side is skipped.
    if (a > SIMD_EPSILON && c > 0) {
        const btScalar b = p.dot(d);
        const btScalar disc = b * b - a * c;
        if (b < 0 && disc >= 0) {
            const btScalar s = (-b - std::sqrt(disc)) / a;
            const btScalar along = r.p[axis] + r.d[axis] * s;
            if (s >= 0 && s <= 1 && std::abs(along) <= halfHeight) {
                any = true;
                best = s;
                bestN = (p + d * s) / radius;
            }
        }
    }
    // The caps.
    for (btScalar end : {-halfHeight, halfHeight}) {
        btVector3 centre(0, 0, 0);
        centre[axis] = end;
        btScalar s;
        btVector3 capN;
        // Whole spheres are tested although half of each lies within the straight part: a ray from
        // outside meets the capsule's real surface no later than that hidden half, and the smaller
        // fraction wins.
        if (hitSphere(r, centre, radius, s, capN) && s < best) {
            any = true;
            best = s;
            bestN = capN;
        }
    }
    if (!any) return false;
    t = best;
    n = bestN;
    return true;
}

// The exact test for the simple shapes; -1 for a shape it does not know.
int hitShape(const btCollisionShape& shape, const btTransform& pose, const btVector3& from,
             const btVector3& to, btScalar& t, btVector3& n) {
    const btTransform inv = pose.inverse();
    // The start is a point and takes the full inverse pose; the difference is a direction and is
    // only turned. A pose does not scale, so t means the same in both spaces.
    const LocalRay r{inv(from), inv.getBasis() * (to - from)};
    bool hit = false;
    btVector3 local;
    switch (shape.getShapeType()) {
    case BOX_SHAPE_PROXYTYPE:
        hit = hitBox(r, static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin(), t, local);
        break;
    case SPHERE_SHAPE_PROXYTYPE:
        hit =
            hitSphere(r, btVector3(0, 0, 0), static_cast<const btSphereShape&>(shape).getRadius(), t, local);
        break;
    case CAPSULE_SHAPE_PROXYTYPE: {
        const auto& capsule = static_cast<const btCapsuleShape&>(shape);
        hit = hitCapsule(r, capsule.getUpAxis(), capsule.getHalfHeight(), capsule.getRadius(), t, local);
        break;
    }
    default:
        return -1;
    }
    if (hit) n = (pose.getBasis() * local).normalized();
    return hit ? 1 : 0;
}

struct Cast final : btBroadphaseRayCallback {
    Cast(const btVector3& from, const btVector3& to, int mask, const RayFilter& filter, RayHit& hit)
        : from_(from), to_(to), mask_(mask), filter_(filter), hit_(hit) {
        // The broadphase walks along a unit direction, so its limit m_lambda_max is the segment's
        // length in world units, not 1. A zero component gets a huge inverse in place of a
        // division by zero.
        const btVector3 dir = (to - from).normalized();
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        m_lambda_max = dir.dot(to - from);
    }

    bool process(const btBroadphaseProxy* proxy) override {
        if (!(proxy->m_collisionFilterGroup & mask_) || !(kRayGroup & proxy->m_collisionFilterMask))
            return true;
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (!filter_.accepts(*o)) return true;
        const btCollisionShape& shape = *o->getCollisionShape();
        if (shape.isCompound()) {
            const auto& compound = static_cast<const btCompoundShape&>(shape);
            for (int i = 0; i < compound.getNumChildShapes(); ++i)
                test(*o, *compound.getChildShape(i), o->getWorldTransform() * compound.getChildTransform(i),
                     i);
        } else {
            test(*o, shape, o->getWorldTransform(), -1);
        }
        // The walk goes on even after a hit, because the broadphase does not offer objects in
        // order of distance.
        return true;
    }

  private:
    void test(const btCollisionObject& o, const btCollisionShape& shape, const btTransform& pose, int child) {
        btScalar t;
        btVector3 n;
        const int exact = hitShape(shape, pose, from_, to_, t, n);
        if (exact < 0) { // something else: Bullet's general test
            btCollisionWorld::ClosestRayResultCallback general(from_, to_);
            btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from_),
                                            btTransform(btQuaternion::getIdentity(), to_),
                                            const_cast<btCollisionObject*>(&o), &shape, pose, general);
            if (!general.hasHit()) return;
            t = general.m_closestHitFraction;
            n = general.m_hitNormalWorld.normalized();
        } else if (exact == 0) {
            return;
        }
        // The first hit is taken whatever its fraction, so a surface met exactly at the end (t =
        // 1, also RayHit's default) still counts; on a tie the earlier hit stays.
        if (hit_.object && t >= hit_.fraction) return;
        hit_.fraction = t;
        hit_.normal = n;
        hit_.object = &o;
        hit_.child = child;
    }

    btVector3 from_, to_;
    int mask_;
    const RayFilter& filter_;
    RayHit& hit_;
};

} // namespace

bool castRay(const btCollisionWorld& world, const btVector3& from, const btVector3& to, int mask,
             const RayFilter& filter, RayHit& hit) {
    hit = RayHit{};
    // Cast normalises to - from, so a segment of almost no length has to stop here; hit is left
    // with its defaults and a null object.
    if ((to - from).length2() < SIMD_EPSILON) return false;
    Cast cast(from, to, mask, filter, hit);
    // The broadphase's ray walk does not change it; Bullet only declares it non-const.
    const_cast<btBroadphaseInterface*>(world.getBroadphase())->rayTest(from, to, cast);
    return hit.object != nullptr;
}

} // namespace fw::physics_detail
