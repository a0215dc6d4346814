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
//
// What a world takes on is bounded, so that a scene of a thousand bodies heaped at one point runs
// degraded rather than out of memory or time: bodies past kMostBodies stay still where they are
// (out of the world, their colliders with them), colliders past kMostColliders, or past
// kMostCollidersPerBody on one body, stay out of the world, and pairs past kMostPairs or
// kMostManifolds pass through each other. Each limit is told in the log the first time it holds
// something back. What a step costs grows with the bodies times the colliders they overlap.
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
    static constexpr std::size_t kMostBodies = 64;           // rigid bodies moved at once
    static constexpr std::size_t kMostColliders = 4096;      // colliders in the world, static too
    static constexpr std::size_t kMostCollidersPerBody = 64; // colliders that one body carries
    static constexpr std::size_t kMostPairs = 8192;          // pairs whose bounds overlap
    static constexpr std::size_t kMostManifolds = 4096;      // pairs of parts that may touch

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
