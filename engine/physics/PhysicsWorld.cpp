#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

#include "engine/physics/RigidBody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/physics/detail/PhysicsWorldImpl.h"
#include "engine/physics/detail/RayCast.h"
#include "engine/scene/Transform.h"

namespace fw {

namespace physics_detail {

// A ride has a handful of touching pairs at a time; Bullet's default pools (4096 manifolds and
// as many pair algorithms) are megabytes written through at every start. Past its pool Bullet
// allocates one at a time, so a smaller pool only costs a busier scene a little.
btDefaultCollisionConstructionInfo poolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    return info;
}

} // namespace physics_detail

namespace {

// Query rays meet solid things, and triggers when asked.
class QueryFilter final : public RayFilter {
  public:
    explicit QueryFilter(bool triggers) : triggers_(triggers) {}
    // makeObject gives triggers the no-contact-response flag, so this asks whether the object is
    // solid.
    bool accepts(const btCollisionObject& o) const override { return triggers_ || o.hasContactResponse(); }

  private:
    bool triggers_;
};

} // namespace

namespace {

// Bullet's allocations fail as the language's do: the program's new-handler gets its say (its
// reserve lets the frame end cleanly), then bad_alloc; Bullet's own would hand back null and
// crash on it.
void* bulletAlloc(std::size_t size) {
    for (;;) {
        if (void* p = std::malloc(size)) return p;
        const std::new_handler handler = std::get_new_handler();
        if (!handler) throw std::bad_alloc();
        handler();
    }
}

void bulletFree(void* p) {
    std::free(p);
}

} // namespace

PhysicsWorld::PhysicsWorld() {
    btAlignedAllocSetCustom(&bulletAlloc, &bulletFree); // malloc and free, as Bullet's own
    impl_ = std::make_unique<Impl>();
}

PhysicsWorld::~PhysicsWorld() {
    Impl& m = *impl_;
    for (auto& r : m.colliders) {
        if (r->object) m.world.removeCollisionObject(r->object.get());
        r->collider->record_ = nullptr;
        r->collider->world_ = nullptr;
    }
    for (auto& r : m.bodies) {
        m.world.removeRigidBody(r->rb.get());
        r->body->record_ = nullptr;
        r->body->world_ = nullptr;
    }
    for (WheelCollider* w : m.wheels) {
        w->world_ = nullptr;
        w->body_ = nullptr;
    }
    for (RigidBody* b : m.held) {
        b->held_ = false;
        b->world_ = nullptr;
    }
}

Vec3 PhysicsWorld::gravity() const {
    return impl_->gravity;
}

void PhysicsWorld::setGravity(const Vec3& g) {
    impl_->gravity = g;
}

bool PhysicsWorld::raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit,
                           bool hitTriggers) const {
    // A zero direction cannot be normalised. On failure, here or when nothing is met, hit is left
    // as it was.
    if (glm::length(direction) <= 0 || maxDistance <= 0) return false;
    const btVector3 from = toBt(origin);
    const btVector3 to = toBt(origin + glm::normalize(direction) * maxDistance);
    RayHit ray;
    if (!castRay(impl_->world, from, to, kSolidGroups | (hitTriggers ? kTriggerGroups : 0),
                 QueryFilter(hitTriggers), ray))
        return false;
    hit.point = toVec(from.lerp(to, ray.fraction));
    hit.normal = toVec(ray.normal);
    // Bullet reports a fraction of the ray: 0.25 on a ray of length 40 is a distance of 10,
    // whatever the length of the given direction.
    hit.distance = ray.fraction * maxDistance;
    hit.collider = impl_->colliderOf(ray.object, ray.child);
    return true;
}

bool PhysicsWorld::touching(const Collider& a, const Collider& b) const {
    return impl_->contacts.touching(a, b);
}

std::size_t PhysicsWorld::touchingPairCount() const {
    return impl_->contacts.size();
}

} // namespace fw
