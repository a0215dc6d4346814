/*
 * Ties a collider's life to the physics world: activation adds it, deactivation removes it, and
 * attachedRigidBody reads the owner from the record or, while that is unsettled, searches up the
 * object's parents.
 */
#include "engine/physics/Collider.h"

#include "engine/physics/PhysicsModule.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/detail/PhysicsRecords.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"

namespace fw {

void Collider::describe(FieldVisitor& f) {
    Component::describe(f);
    f.field("isTrigger", isTrigger);
    f.field("center", center);
    f.field("friction", friction);
    f.field("bounciness", bounciness);
}

void Collider::onActivate() {
    if (PhysicsWorld* w = physicsOf(runtime())) w->add(*this);
}

void Collider::onDeactivate() {
    // Uses the stored world, not a new lookup, so a collider that is in no world is skipped.
    if (world_) world_->remove(*this);
}

RigidBody* Collider::attachedRigidBody() const {
    if (!record_ || record_->placement == physics_detail::Placement::Held) return nullptr;
    // Once settled, a record without an owner means a static collider.
    if (!record_->needsOwner) return record_->owner ? record_->owner->body : nullptr;
    // Not sorted out by the world yet: the nearest body in the world, as it will find.
    for (GameObject* o = &gameObject(); o; o = o->parent())
        for (const auto& c : o->components())
            if (auto* rb = dynamic_cast<RigidBody*>(c.get()); rb && rb->inWorld()) return rb;
    return nullptr;
}

} // namespace fw
