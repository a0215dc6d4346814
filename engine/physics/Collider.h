#pragma once
// The base of every collider: a shape that other colliders touch, or a trigger volume that
// only notices them.
//
// A collider belongs to the nearest running RigidBody on its own object or above it; without
// one it is static (it still follows its object when something moves it). Colliders of one body
// form that body's compound shape. A trigger never pushes: it reports enter and leave.
#include "engine/math/Math.h"
#include "engine/scene/Component.h"

namespace fw {

class PhysicsWorld;
class RigidBody;

namespace physics_detail {
struct ColliderRecord;
}

/// The geometry a collider asks for, in its object's local space before scaling.
struct ColliderShape {
    enum class Kind { Box, Sphere, Capsule };
    Kind kind = Kind::Box;
    Vec3 size{1, 1, 1};  // box: full edge lengths
    float radius = 0.5f; // sphere, capsule
    float height = 2;    // capsule: end to end, caps included
    int direction = 1;   // capsule axis: 0 x, 1 y, 2 z
    bool operator==(const ColliderShape&) const = default;
};

class Collider : public Component {
  public:
    bool isTrigger = false; // reports enter and leave, never pushes
    Vec3 center{0, 0, 0};   // in the object's local space
    float friction = 0.5f;  // multiplied with the other side's; a body takes its first collider's
    float bounciness = 0;   // 0 no bounce, 1 elastic

    /// The geometry of this collider.
    virtual ColliderShape shape() const = 0;
    /// The body that carries this collider, or nullptr when it is static (or not in a world).
    RigidBody* attachedRigidBody() const;
    /// When this collider joined its world, counted from 1; contacts are told in this order, so
    /// a ride repeats whatever addresses the heap hands out.
    std::uint64_t arrival() const { return arrival_; }

    void describe(FieldVisitor& f) override;
    void onActivate() override;
    void onDeactivate() override;

  private:
    friend class PhysicsWorld;
    PhysicsWorld* world_ = nullptr;
    physics_detail::ColliderRecord* record_ = nullptr;
    std::uint64_t arrival_ = 0;
};

} // namespace fw
