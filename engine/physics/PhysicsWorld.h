#pragma once
// The physics system: a Bullet world of the running rigid bodies, colliders and wheels.
//
// One physics step (the frame loop calls it after the components' physics ticks):
//   1. bring Bullet up to date: new and removed components, edited fields, objects moved from
//      outside (a moved dynamic body is put there at once and keeps its velocity; its old
//      contacts are dropped);
//   2. per dynamic body: the forces gathered since the last step and gravity, then the wheels'
//      suspension and tyre impulses, drag, the angular speed limit and the axis locks;
//   3. one Bullet step of the fixed length (contacts and integration);
//   4. dynamic bodies write their poses to their objects; wheels look for the ground again;
//   5. contact and trigger notifications for the pairs that began or ended touching.
#include <cstddef>
#include <memory>

#include "engine/math/Math.h"
#include "engine/scene/System.h"

namespace fw {

class Collider;
class RigidBody;
class WheelCollider;

/// What a ray met.
struct RaycastHit {
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 1, 0};
    float distance = 0;
    Collider* collider = nullptr;
};

class PhysicsWorld : public System {
  public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    Vec3 gravity() const;           // (0, -9.81, 0) at first
    void setGravity(const Vec3& g); // for every body, from the next step
    /// The closest collider along a ray (solid ones only, unless hitTriggers); false if none.
    bool raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit,
                 bool hitTriggers = false) const;
    /// True while the two colliders touch (collision or trigger overlap), as last reported.
    bool touching(const Collider& a, const Collider& b) const;
    std::size_t touchingPairCount() const;

    void physicsStep(Runtime& rt, float step) override;

    // ---- engine internals: components enter and leave while they run ---------------------
    void add(RigidBody& body);
    void remove(RigidBody& body);
    void add(Collider& collider);
    void remove(Collider& collider);
    void add(WheelCollider& wheel);
    void remove(WheelCollider& wheel);
    /// Puts the body where its object is, if the object moved since physics last placed it;
    /// dropContacts also forgets Bullet's contact points of the old place.
    void syncBody(RigidBody& body, bool dropContacts);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace fw
