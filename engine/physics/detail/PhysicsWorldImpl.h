#pragma once
// The physics world's Bullet side: the world, the records of its running components and what a
// step does with them. Private to engine/physics.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/physics/detail/ContactTracker.h"
#include "engine/physics/detail/PhysicsGroups.h"
#include "engine/physics/detail/PhysicsRecords.h"
#include "engine/physics/detail/TriggerOverlap.h"
#include "engine/physics/detail/WheelSolver.h"
#include "engine/scene/GameObject.h"

namespace fw {

class Log;
class Transform;

namespace physics_detail {

// Contact points nearer than this start a contact; a started one lasts while Bullet keeps any
// point of the pair (it drops points beyond its breaking distance of 0.02). A trigger's pair
// lasts as long as its gap stays within that distance.
constexpr float kBeginDistance = 0.005f;
constexpr float kKeepDistance = 0.02f;

// The parts of one body never meet each other; otherwise the group table decides. A full pair
// cache takes no new pair (the broadphase offers it again at every step its bounds still meet).
struct PairFilter final : btOverlapFilterCallback {
    btOverlappingPairCache* pairs = nullptr;
    mutable bool refused = false; // a new pair found the cache full

    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        auto* t0 = static_cast<const ObjectTag*>(
            static_cast<btCollisionObject*>(p0->m_clientObject)->getUserPointer());
        auto* t1 = static_cast<const ObjectTag*>(
            static_cast<btCollisionObject*>(p1->m_clientObject)->getUserPointer());
        if (t0 && t1 && t0->body && t0->body == t1->body) return false;
        if (static_cast<std::size_t>(pairs->getNumOverlappingPairs()) < PhysicsWorld::kMostPairs) return true;
        if (!pairs->findPair(p0, p1)) refused = true;
        return false;
    }
};

/// What a collider's fields ask of Bullet.
ColliderSettings settingsOf(const Collider& c);
/// A collider's pose in the world: its object's rotation, at its centre.
btTransform poseOf(const Transform& t, const Vec3& center);
/// A body's centre-of-mass frame: its object's rotation, at the centre of mass.
btTransform massFrameOf(const RigidBody& b);
/// Bullet's shape for a collider's shape at that world scale.
std::unique_ptr<btCollisionShape> makeShape(const ColliderShape& s, const Vec3& worldScale);
/// The newest local change between t and `top` (exclusive); false when t is not below top.
bool stampBelow(const Transform& t, const Transform& top, std::uint64_t& stamp);
/// Bullet's pools for a world of a handful of touching pairs.
btDefaultCollisionConstructionInfo poolSizes();

} // namespace physics_detail

// The physics sources that include this header work in the detail records' terms throughout.
using namespace physics_detail;

struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration config{poolSizes()};
    TriggerDispatcher dispatcher{&config, kKeepDistance, PhysicsWorld::kMostManifolds};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    PairFilter filter;
    Vec3 gravity{0, -9.81f, 0};
    std::unordered_set<RigidBody*> held; // came past kMostBodies (a look-up, never walked in order)
    std::size_t placed = 0;              // colliders in Bullet
    // Each limit is told once a world.
    bool toldBodies = false, toldColliders = false, toldPairs = false, toldManifolds = false;

    std::vector<std::unique_ptr<BodyRecord>> bodies;
    std::vector<std::unique_ptr<ColliderRecord>> colliders;
    /// Takes the record at i out of its list at once: the last record takes its place and index.
    template <class Record>
    static void removeAt(std::vector<std::unique_ptr<Record>>& records, std::size_t i) {
        records[i] = std::move(records.back());
        records[i]->index = i;
        records.pop_back();
    }
    std::vector<WheelCollider*> wheels;
    ContactTracker contacts;
    std::vector<ContactPair> found;    // reused every step
    std::vector<WheelStep> wheelSteps; // reused every step
    bool ownersDirty = false;          // some colliders look for their body
    bool allOwnersDirty = false;       // a body came: every collider looks again
    std::uint64_t arrivals = 0;        // colliders added so far
    // Grows whenever something a wheel's ray could meet is placed, moved or taken away.
    std::uint64_t edits = 0;
    // The ground each wheel found after the last step. The next step starts from the same poses,
    // so until the world is edited or the mount moves, its cast would find the same again.
    struct KeptCast {
        std::uint64_t edits = 0;
        WheelMount mount;
        float radius = 0, travel = 0;
        const btCollisionObject* body = nullptr;
        WheelGround ground;
        bool holds(std::uint64_t e, const WheelMount& m, const WheelCollider& w,
                   const btCollisionObject& b) const {
            return e == edits && m.point == mount.point && m.up == mount.up && m.forward == mount.forward &&
                   w.radius == radius && w.suspensionDistance == travel && &b == body;
        }
    };
    std::unordered_map<const WheelCollider*, KeptCast> keptCasts;

    Impl() {
        filter.pairs = world.getPairCache();
        world.getPairCache()->setOverlapFilterCallback(&filter);
        world.setGravity(btVector3(0, 0, 0)); // applied per body, with the wheels
        // Static things keep their bounds until they are moved (they are marked asleep for Bullet).
        world.setForceUpdateAllAabbs(false);
    }

    BodyRecord* findOwner(const GameObject& o) const {
        for (const GameObject* p = &o; p; p = p->parent())
            for (const auto& b : bodies)
                if (&b->body->gameObject() == p) return b.get();
        return nullptr;
    }
    Collider* colliderOf(const btCollisionObject* o, int child) const {
        auto* tag = static_cast<const ObjectTag*>(o->getUserPointer());
        if (!tag) return nullptr;
        if (tag->collider) return tag->collider->collider;
        if (tag->body && child >= 0 && child < static_cast<int>(tag->body->children.size()))
            return tag->body->children[static_cast<std::size_t>(child)]->collider;
        return nullptr;
    }
    /// True when a held body is on o or above it (and so no body in the world: see findOwner).
    bool heldAbove(const GameObject& o) const;
    void dropContacts(btCollisionObject& o) {
        if (btBroadphaseProxy* proxy = o.getBroadphaseHandle())
            world.getPairCache()->cleanProxyFromPairs(proxy, &dispatcher);
    }

    // Colliders (PhysicsColliders.cpp).
    void makeObject(ColliderRecord& r, int flags, int group, const btTransform& pose);
    void place(ColliderRecord& r);
    void unplace(ColliderRecord& r);
    void replaceLater(ColliderRecord& r);
    bool holdBack(const ColliderRecord& r); // past a limit: kept out of Bullet
    void syncColliders();                   // edited fields and moved objects
    void resolveOwners();

    // Bodies (PhysicsBodies.cpp).
    void configureKind(BodyRecord& r);
    void followBody(BodyRecord& r);
    void moveToObject(BodyRecord& r, bool drop); // puts the body where its object is
    void rebuild(BodyRecord& r);
    void syncBody(BodyRecord& r);

    // The step (PhysicsStep.cpp).
    void storeGround(WheelCollider& w, const WheelGround& g, float load, const btVector3& forward,
                     const btVector3& side);
    void drive(float dt);
    void settle();
    void collectContacts();
    void tellLimits(Log& log); // what the step's limits held back, once each
};

} // namespace fw
