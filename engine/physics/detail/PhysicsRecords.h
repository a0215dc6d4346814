#pragma once
// The physics world's records of its running components, on the Bullet side. Only the sources of
// engine/physics include this header; game code sees the components alone.
#include <cstdint>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/physics/Collider.h"

namespace fw {
class RigidBody;
class WheelCollider;
} // namespace fw

namespace fw::physics_detail {

struct BodyRecord;
struct ColliderRecord;

/// What a Bullet collision object stands for; its user pointer.
struct ObjectTag {
    BodyRecord* body = nullptr;         // the body it moves with (compound or body trigger)
    ColliderRecord* collider = nullptr; // set for one-collider objects (static, trigger)
};

/// Where a collider lives in Bullet.
enum class Placement {
    None,        // waiting for its owner to be found
    Static,      // its own static object
    BodyChild,   // a child of its body's compound shape
    BodyTrigger, // its own contact-free object that follows its body
    Held,        // kept out of Bullet: its body is held still, or carries as many as it may
};

/// What was last given to Bullet, to notice edits of the fields.
struct ColliderSettings {
    ColliderShape shape;
    Vec3 center{0, 0, 0};
    bool isTrigger = false;
    float friction = 0.5f;
    float bounciness = 0;
    bool operator==(const ColliderSettings&) const = default;
};

struct ColliderRecord {
    Collider* collider = nullptr;
    std::size_t index = 0;       // slot in the world's list
    BodyRecord* owner = nullptr; // nullptr: static
    Placement placement = Placement::None;
    bool needsOwner = true;
    ColliderSettings settings;
    Vec3 scale{1, 1, 1};     // the object's world scale baked into the shape
    std::uint64_t stamp = 0; // world stamp (static) or stamp below the body
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;      // Static and BodyTrigger only
    btTransform local = btTransform::getIdentity(); // pose in the body's centre-of-mass frame
    ObjectTag tag;
};

/// What was last given to Bullet for a body.
struct BodySettings {
    float mass = 1;
    bool isKinematic = false;
    Vec3 centerOfMass{0, 0, 0};
    Vec3 scale{1, 1, 1};
    bool operator==(const BodySettings&) const = default;
};

struct BodyRecord {
    RigidBody* body = nullptr;
    std::size_t index = 0;
    BodySettings settings;
    bool shapeDirty = true;           // children changed: rebuild the compound
    std::uint64_t stamp = 0;          // the object's world stamp last written or seen
    Vec3 comOffset{0, 0, 0};          // centre of mass from the object's origin, object axes, scaled
    btVector3 stepStart{0, 0, 0};     // centre of mass before the step (position locks)
    btVector3 startVelocity{0, 0, 0}; // before the step: the speeds contacts began with
    btVector3 startAngularVelocity{0, 0, 0};
    std::vector<ColliderRecord*> children; // by compound child index
    std::vector<ColliderRecord*> triggers;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> rb;
    std::vector<std::unique_ptr<btCollisionShape>> retired; // still seen by Bullet until the rebuild
    ObjectTag tag;
};

inline btVector3 toBt(const Vec3& v) {
    return {v.x, v.y, v.z};
}
inline Vec3 toVec(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion toBt(const Quat& q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quat toQuat(const btQuaternion& q) {
    return Quat(q.w(), q.x(), q.y(), q.z());
}

} // namespace fw::physics_detail
