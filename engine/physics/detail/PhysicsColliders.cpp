// The colliders in Bullet: a static object each, a child of their body's compound shape, or a
// trigger object that follows its body; replaced when their fields or owner change.
#include <algorithm>
#include <string>
#include <utility>

#include "engine/app/Log.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/physics/detail/PhysicsWorldImpl.h"
#include "engine/scene/Transform.h"

namespace fw {

namespace physics_detail {

// Gives each collider its form in Bullet and replaces that form when its fields, scale or owner
// change. add only makes a record; resolveOwners later finds the owning body, and place picks a
// static object, a compound child, a trigger object or holding it out. syncColliders compares
// placed colliders with what was recorded then, and either updates the pose or sends them back
// through replaceLater, so resolveOwners has to run after it. `placed` counts the colliders in
// Bullet and must rise and fall with every placement.
ColliderSettings settingsOf(const Collider& c) {
    return {c.shape(), c.center, c.isTrigger, c.friction, c.bounciness};
}

// A collider's pose in the world: its object's rotation, at its centre. Most colliders sit at
// their object's origin, whose world position the transform keeps while the object only turns.
btTransform poseOf(const Transform& t, const Vec3& center) {
    return btTransform(toBt(t.rotation()),
                       toBt(center == Vec3(0, 0, 0) ? t.position() : t.transformPoint(center)));
}

// A body's centre-of-mass frame: its object's rotation, at the centre of mass.
btTransform massFrameOf(const RigidBody& b) {
    return poseOf(b.transform(), b.centerOfMass);
}

std::unique_ptr<btCollisionShape> makeShape(const ColliderShape& s, const Vec3& worldScale) {
    // The shape gets the scale baked in, without its sign, so a mirrored object has the same shape
    // as a plain one.
    const Vec3 k = glm::abs(worldScale);
    switch (s.kind) {
    case ColliderShape::Kind::Box: {
        // The floor gives flat boxes some thickness: size (2, 1, 0) at scale 1 becomes half
        // extents (1, 0.5, 0.0001).
        const Vec3 half = glm::max(glm::abs(s.size) * k * 0.5f, Vec3(1e-4f));
        auto box = std::make_unique<btBoxShape>(toBt(half));
        // Bullet keeps its margin inside the box; thin boxes need a thinner one.
        box->setMargin(std::min(0.04f, 0.5f * std::min({half.x, half.y, half.z})));
        return box;
    }
    case ColliderShape::Kind::Sphere:
        // A sphere cannot be stretched, so the largest axis decides: radius 0.5 at scale (1, 2, 1)
        // gives 1.
        return std::make_unique<btSphereShape>(
            std::max(std::abs(s.radius) * std::max({k.x, k.y, k.z}), 1e-4f));
    case ColliderShape::Kind::Capsule: {
        const int axis = std::clamp(s.direction, 0, 2);
        const float across = axis == 0   ? std::max(k.y, k.z)
                             : axis == 1 ? std::max(k.x, k.z)
                                         : std::max(k.x, k.y);
        const float r = std::max(std::abs(s.radius) * across, 1e-4f);
        // The component's height includes the round caps, while Bullet wants only the cylinder
        // between them. Height 2 and radius 0.5 leave 1; a height below twice the radius leaves 0,
        // which is a ball.
        const float cylinder = std::max(std::abs(s.height) * k[axis] - 2 * r, 0.0f);
        if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, cylinder);
        if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, cylinder);
        return std::make_unique<btCapsuleShape>(r, cylinder);
    }
    }
    return std::make_unique<btSphereShape>(0.5f);
}

// The newest local change between t and `top` (exclusive); false when t is not below top.
bool stampBelow(const Transform& t, const Transform& top, std::uint64_t& stamp) {
    // The top's own stamp is left out, so the body's motion does not count as a change of the
    // collider. Stamps 5 on t and 9 on its parent below top give 9; t being top itself gives 0. On
    // failure `stamp` is not written.
    std::uint64_t s = 0;
    for (const Transform* p = &t; p; p = p->parent()) {
        if (p == &top) {
            stamp = s;
            return true;
        }
        s = std::max(s, p->changeStamp());
    }
    return false;
}

} // namespace physics_detail

void PhysicsWorld::Impl::makeObject(ColliderRecord& r, int flags, int group, const btTransform& pose) {
    r.object = std::make_unique<btCollisionObject>();
    // The object only borrows the shape and the tag, so the record must keep both for as long as
    // the object is in the world.
    r.object->setCollisionShape(r.shape.get());
    r.object->setCollisionFlags(flags |
                                (r.settings.isTrigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
    r.object->setWorldTransform(pose);
    r.object->setFriction(r.settings.friction);
    r.object->setRestitution(r.settings.bounciness);
    r.object->setUserPointer(&r.tag);
    world.addCollisionObject(r.object.get(), group, maskOf(group));
    ++edits;
}

void PhysicsWorld::Impl::place(ColliderRecord& r) {
    Collider& c = *r.collider;
    const Transform& t = c.transform();
    r.settings = settingsOf(c);
    r.scale = t.lossyScale();
    r.shape = makeShape(r.settings.shape, r.scale);
    r.tag = ObjectTag{r.owner, &r};
    // Checked before `placed` is raised and before any list takes the record, so a held collider
    // leaves nothing to undo. Clearing the owner keeps it from pointing at a body that does not
    // list it.
    if (holdBack(r)) {
        r.owner = nullptr;
        r.placement = Placement::Held;
        return;
    }
    ++placed;
    if (!r.owner) {
        r.placement = Placement::Static;
        makeObject(r, btCollisionObject::CF_STATIC_OBJECT,
                   r.settings.isTrigger ? kStaticTriggerGroup : kStaticGroup, poseOf(t, r.settings.center));
        r.object->setActivationState(ISLAND_SLEEPING);
        r.stamp = t.worldChangeStamp();
        return;
    }
    // Below a body the stamp covers only changes between collider and body; a static collider uses
    // the world stamp instead. syncColliders must compare with the same kind.
    stampBelow(t, r.owner->body->transform(), r.stamp);
    if (r.settings.isTrigger) {
        r.placement = Placement::BodyTrigger;
        const btTransform frame = massFrameOf(*r.owner->body);
        // Stored relative to the centre of mass, so that followBody needs just one multiplication
        // when the body moves.
        r.local = frame.inverse() * poseOf(t, r.settings.center);
        makeObject(r, btCollisionObject::CF_KINEMATIC_OBJECT, kBodyTriggerGroup, frame * r.local);
        r.object->setActivationState(DISABLE_DEACTIVATION);
        r.owner->triggers.push_back(&r);
    } else {
        r.placement = Placement::BodyChild;
        r.tag.collider = nullptr; // found through the compound's child index
        r.owner->children.push_back(&r);
        // The collider joins the compound only when the body is rebuilt, so syncBody has to run
        // before Bullet's step.
        r.owner->shapeDirty = true;
    }
}

bool PhysicsWorld::Impl::holdBack(const ColliderRecord& r) {
    const Collider& c = *r.collider;
    // A collider under a held body finds no owner, yet must not turn into a static obstacle.
    if (!r.owner && heldAbove(c.gameObject())) return true;
    std::string full;
    // The test is >= because this collider would be one more. resolveOwners unplaces it
    // beforehand, so it does not count itself.
    if (placed >= kMostColliders)
        full = "the world holds " + std::to_string(kMostColliders) + " colliders at most";
    else if (r.owner && r.owner->children.size() + r.owner->triggers.size() >= kMostCollidersPerBody)
        full = "'" + r.owner->body->gameObject().path() + "' carries " +
               std::to_string(kMostCollidersPerBody) + " colliders at most";
    if (full.empty()) return false;
    // One message per world, however many colliders are held back after the first.
    if (!std::exchange(toldColliders, true))
        c.log().write("Physics: '" + c.gameObject().path() +
                      "' and the colliders after it stay out: " + full);
    return true;
}

void PhysicsWorld::Impl::unplace(ColliderRecord& r) {
    ++edits;
    // The mirror of place, which does not count held colliders either.
    if (r.placement != Placement::None && r.placement != Placement::Held) --placed;
    switch (r.placement) {
    case Placement::None:
    case Placement::Held:
        break;
    case Placement::Static:
    case Placement::BodyTrigger:
        // The object leaves the world before it is freed, since Bullet holds a bare pointer to it.
        world.removeCollisionObject(r.object.get());
        r.object.reset();
        if (r.placement == Placement::BodyTrigger) std::erase(r.owner->triggers, &r);
        break;
    case Placement::BodyChild:
        std::erase(r.owner->children, &r);
        r.owner->shapeDirty = true;
        // The compound still points at the shape until it is rebuilt.
        if (r.shape) r.owner->retired.push_back(std::move(r.shape));
        break;
    }
    r.placement = Placement::None;
}

void PhysicsWorld::Impl::replaceLater(ColliderRecord& r) {
    // Only taken out here; resolveOwners finds the owner and places it again. Until then its
    // placement is None and syncColliders skips it.
    unplace(r);
    r.needsOwner = true;
    ownersDirty = true;
}

// Edited fields and moved objects.
void PhysicsWorld::Impl::syncColliders() {
    for (auto& rp : colliders) {
        ColliderRecord& r = *rp;
        if (r.placement == Placement::None || r.placement == Placement::Held) continue;
        Collider& c = *r.collider;
        if (!(settingsOf(c) == r.settings)) {
            replaceLater(r);
            continue;
        }
        const Transform& t = c.transform();
        if (r.placement == Placement::Static) {
            const std::uint64_t s = t.worldChangeStamp();
            if (s == r.stamp) continue;
            // Taken before the checks below, so that a sphere that merely turned is not compared
            // again until its next change. That case does not raise `edits` either, so kept wheel
            // casts stay usable.
            r.stamp = s;
            // A static collider whose object was moved under a body shows up here by its world
            // stamp. The walk to find an owner is spared while there are no bodies.
            if (t.lossyScale() != r.scale || (!bodies.empty() && findOwner(c.gameObject()))) {
                replaceLater(r);
                continue;
            }
            // A sphere turning about its centre (a spinning coin) is the same sphere to Bullet.
            if (r.settings.shape.kind == ColliderShape::Kind::Sphere &&
                toBt(r.settings.center == Vec3(0, 0, 0)
                         ? t.position()
                         : t.transformPoint(r.settings.center)) == r.object->getWorldTransform().getOrigin())
                continue;
            r.object->setWorldTransform(poseOf(t, r.settings.center));
            world.updateSingleAabb(r.object.get());
            ++edits;
            continue;
        }
        std::uint64_t s = 0;
        // False means that the collider no longer sits below its body.
        if (!stampBelow(t, r.owner->body->transform(), s) || t.lossyScale() != r.scale) {
            replaceLater(r);
            continue;
        }
        if (s == r.stamp) continue;
        r.stamp = s;
        // A child's new pose reaches Bullet through the rebuild, a trigger's through followBody;
        // syncBody does both later in the step.
        if (r.placement == Placement::BodyChild)
            r.owner->shapeDirty = true;
        else
            r.local = massFrameOf(*r.owner->body).inverse() * poseOf(t, r.settings.center);
    }
}

void PhysicsWorld::Impl::resolveOwners() {
    if (!ownersDirty && !allOwnersDirty) return;
    for (auto& rp : colliders) {
        ColliderRecord& r = *rp;
        if (!allOwnersDirty && !r.needsOwner) continue;
        BodyRecord* owner = findOwner(r.collider->gameObject());
        // When all are looked at, those whose owner is unchanged keep their objects and contacts.
        if (!r.needsOwner && r.placement != Placement::None && owner == r.owner) continue;
        // Must come before the owner is changed, as it erases the record from the old owner's
        // lists.
        unplace(r);
        r.owner = owner;
        place(r);
        r.needsOwner = r.placement == Placement::Held; // looked at again: what held it may go
    }
    ownersDirty = allOwnersDirty = false;
}

void PhysicsWorld::add(Collider& collider) {
    if (collider.record_) return;
    Impl& m = *impl_;
    // Whatever runs out of memory here leaves the collider out of the world, never half in.
    m.colliders.reserve(m.colliders.size() + 1);
    auto r = std::make_unique<ColliderRecord>();
    r->collider = &collider;
    r->index = m.colliders.size();
    collider.record_ = r.get();
    // The room was reserved above, so this cannot fail after the collider has been given its
    // record.
    m.colliders.push_back(std::move(r));
    collider.arrival_ = ++m.arrivals;
    collider.world_ = this;
    // Nothing is in Bullet yet; the collider enters when owners are next resolved.
    m.ownersDirty = true;
}

void PhysicsWorld::remove(Collider& collider) {
    ColliderRecord* r = collider.record_;
    if (!r) return;
    Impl& m = *impl_;
    m.contacts.forget(collider); // while the collider still knows its body
    // Wheels keep a bare pointer to the collider they stand on, which must not outlive it.
    for (WheelCollider* w : m.wheels)
        if (w->hit_.collider == &collider) {
            w->hit_.collider = nullptr;
            w->grounded_ = false;
        }
    // A body child's shape moves to its owner's `retired` list here, so the compound still has it
    // after the record is gone.
    m.unplace(*r);
    collider.record_ = nullptr;
    collider.world_ = nullptr;
    Impl::removeAt(m.colliders, r->index);
}

} // namespace fw
