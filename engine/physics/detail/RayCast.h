#pragma once
// Exact rays against the world's shapes. Bullet's own ray test treats every shape as a general
// convex one and misses a long box's face by millimetres, which a wheel's suspension feels as
// a bump; boxes, spheres and capsules (alone or in a body's compound) are met exactly here.
#include <btBulletDynamicsCommon.h>

namespace fw::physics_detail {

/// Which objects a ray may meet, beyond the collision groups.
class RayFilter {
  public:
    virtual ~RayFilter() = default;
    virtual bool accepts(const btCollisionObject& o) const = 0;
};

struct RayHit {
    btScalar fraction = 1;     // along the ray, 0 at its start
    btVector3 normal{0, 1, 0}; // world surface normal
    const btCollisionObject* object = nullptr;
    int child = -1; // compound child, or -1
};

/// The first surface between from and to among objects of the groups in `mask` that the filter
/// accepts; a ray starting inside a shape meets it at fraction 0. False when nothing is met.
bool castRay(const btCollisionWorld& world, const btVector3& from, const btVector3& to, int mask,
             const RayFilter& filter, RayHit& hit);

} // namespace fw::physics_detail
