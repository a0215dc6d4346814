// The bodies in Bullet: their kind, their compound shape and mass, and their place kept with
// their object's.
#include <algorithm>
#include <string>
#include <utility>

#include "engine/app/Log.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/physics/detail/PhysicsWorldImpl.h"
#include "engine/scene/Transform.h"

namespace fw {

// Keeps a Bullet body in line with each RigidBody: add creates it, syncBody reconciles it and
// remove takes it out again. syncBody compares the component with the settings and stamp last
// recorded, and picks the work from what differs: configureKind for a change between kinematic and
// dynamic, moveToObject for a moved object, rebuild for a new mass, centre, scale or set of
// children. The triggers follow last, because they are placed from the body's final frame. Changes
// here also raise `edits`, the count that a wheel's kept ground cast is checked against.
void PhysicsWorld::Impl::configureKind(BodyRecord& r) {
    ++edits;
    btRigidBody& rb = *r.rb;
    // Bullet files a body by its flags, group and mask at the moment it is added, so a change of
    // kind needs it taken out and added again. On the first call, from add, it is not in the world
    // yet.
    if (rb.isInWorld()) world.removeRigidBody(&rb);
    const bool kinematic = r.body->isKinematic;
    int flags = rb.getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (kinematic) {
        rb.setMassProps(0, btVector3(0, 0, 0));
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    } else {
        // The inertia of 1 only fills the place until rebuild computes the real one, which the
        // shapeDirty below asks for. The floor keeps a mass of 0 from making the body immovable in
        // Bullet.
        rb.setMassProps(std::max(r.body->mass, 1e-4f), btVector3(1, 1, 1));
    }
    // setMassProps marks a massless body static; a kinematic one must stay in the moving list.
    rb.setCollisionFlags(flags);
    const int group = kinematic ? kKinematicGroup : kDynamicGroup;
    world.addRigidBody(&rb, group, maskOf(group));
    rb.setActivationState(DISABLE_DEACTIVATION);
    r.settings.isKinematic = kinematic;
    r.shapeDirty = true;
}

void PhysicsWorld::Impl::followBody(BodyRecord& r) {
    const btTransform frame = r.rb->getWorldTransform();
    // Triggers are not part of the compound, so nothing in Bullet carries them along; each is put
    // at the body's frame times its own local pose.
    for (ColliderRecord* t : r.triggers) {
        t->object->setWorldTransform(frame * t->local);
        world.updateSingleAabb(t->object.get());
    }
}

// Puts the body where its object is.
void PhysicsWorld::Impl::moveToObject(BodyRecord& r, bool drop) {
    ++edits;
    const btTransform pose = massFrameOf(*r.body);
    btRigidBody& rb = *r.rb;
    rb.setWorldTransform(pose);
    if (!r.settings.isKinematic)
        rb.setInterpolationWorldTransform(pose); // kinematic: Bullet derives its speed
    // A jump leaves cached contacts and wheel grounding that belong to the old place. They are
    // dropped for the body, its triggers and its wheels alike.
    if (drop) {
        dropContacts(rb);
        for (ColliderRecord* t : r.triggers)
            dropContacts(*t->object);
        for (WheelCollider* w : wheels)
            if (w->body_ == r.body) w->grounded_ = false;
    }
    world.updateSingleAabb(&rb);
    followBody(r);
    // Recorded last, so that the next syncBody does not take this same move for a new one.
    r.stamp = r.body->transform().worldChangeStamp();
}

void PhysicsWorld::Impl::rebuild(BodyRecord& r) {
    ++edits;
    RigidBody& b = *r.body;
    const Transform& t = b.transform();
    r.settings.mass = b.mass;
    r.settings.centerOfMass = b.centerOfMass;
    r.settings.scale = t.lossyScale();
    // settle turns this offset by the body's rotation to get from the centre of mass back to the
    // object's origin. With scale 2 and a centre of (0, 1, 0) it is (0, 2, 0).
    r.comOffset = r.settings.scale * b.centerOfMass;
    const btTransform frame = massFrameOf(b);
    const btTransform toLocal = frame.inverse();

    auto compound = std::make_unique<btCompoundShape>(false, static_cast<int>(r.children.size()));
    // The compound's child i must be children[i], since contacts name a collider by that index.
    // Replaced shapes go to `retired`, because the body still points at the old compound and that
    // one at the old shapes.
    for (std::size_t i = 0; i < r.children.size(); ++i) {
        ColliderRecord& c = *r.children[i];
        const Transform& ct = c.collider->transform();
        c.settings = settingsOf(*c.collider);
        c.scale = ct.lossyScale();
        if (c.shape) r.retired.push_back(std::move(c.shape));
        c.shape = makeShape(c.settings.shape, c.scale);
        c.local = toLocal * poseOf(ct, c.settings.center);
        stampBelow(ct, t, c.stamp);
        compound->addChildShape(c.local, c.shape.get());
    }
    btRigidBody& rb = *r.rb;
    // Cached contacts carry child indices of the old compound, which may mean other colliders in
    // the new one.
    dropContacts(rb);
    rb.setCollisionShape(compound.get());
    r.retired.push_back(std::move(r.compound));
    r.compound = std::move(compound);
    if (!r.children.empty()) {
        // One material per body: its first collider's.
        rb.setFriction(r.children.front()->settings.friction);
        rb.setRestitution(r.children.front()->settings.bounciness);
    }
    if (!r.settings.isKinematic) {
        const float mass = std::max(b.mass, 1e-4f);
        // Without colliders: a ball of radius 0.5.
        btVector3 inertia(0.1f * mass, 0.1f * mass, 0.1f * mass);
        if (!r.children.empty()) r.compound->calculateLocalInertia(mass, inertia);
        // Bullet reads an inertia of 0 as an axis that cannot turn, hence the floor. The ball used
        // without colliders has 0.4 * 0.5 * 0.5 = 0.1 per unit of mass, so a mass of 10 gives 1 on
        // each axis.
        inertia.setMax(btVector3(1e-6f, 1e-6f, 1e-6f));
        rb.setMassProps(mass, inertia);
        rb.updateInertiaTensor();
    }
    // The centre of mass may have shifted although the object stood still. Setting both poses
    // keeps that shift from being read as motion.
    rb.setWorldTransform(frame);
    rb.setInterpolationWorldTransform(frame);
    world.updateSingleAabb(&rb);
    // The body now points at the new compound, so the old one and its shapes can be freed.
    r.retired.clear();
    r.shapeDirty = false;
    r.stamp = t.worldChangeStamp();
}

void PhysicsWorld::Impl::syncBody(BodyRecord& r) {
    RigidBody& b = *r.body;
    // The kind comes first: moveToObject and rebuild both read settings.isKinematic, and
    // configureKind marks the shape for the rebuild below.
    if (b.isKinematic != r.settings.isKinematic) configureKind(r);
    if (b.mass != r.settings.mass || b.centerOfMass != r.settings.centerOfMass) r.shapeDirty = true;
    const Transform& t = b.transform();
    if (t.worldChangeStamp() != r.stamp) {
        if (t.lossyScale() != r.settings.scale) {
            r.shapeDirty = true;
            // Loops over a copy, because replaceLater erases each trigger from r.triggers. Child
            // colliders need no such step, as rebuild makes their shapes anew.
            for (ColliderRecord* c : std::vector<ColliderRecord*>(r.triggers))
                replaceLater(*c);
        }
        // A dynamic body moved from outside has jumped, so its contacts go; for a kinematic one
        // this is ordinary motion and they stay.
        moveToObject(r, !r.settings.isKinematic);
    }
    if (r.shapeDirty) rebuild(r);
    followBody(r);
}

bool PhysicsWorld::Impl::heldAbove(const GameObject& o) const {
    // Spares the walk up the parents in the usual case that no body is held.
    if (held.empty()) return false;
    for (const GameObject* p = &o; p; p = p->parent())
        for (const auto& c : p->components())
            if (auto* b = dynamic_cast<const RigidBody*>(c.get()); b && b->held_) return true;
    return false;
}

void PhysicsWorld::add(RigidBody& body) {
    if (body.record_ || body.held_) return;
    Impl& m = *impl_;
    if (m.bodies.size() >= kMostBodies) {
        // Held out of the world, as if it had none; its colliders stay out with it (not static).
        m.held.insert(&body);
        body.held_ = true;
        body.world_ = this;
        m.allOwnersDirty = true;
        if (!std::exchange(m.toldBodies, true))
            body.log().write("Physics: '" + body.gameObject().path() +
                             "' and the bodies after it stay still: " + std::to_string(kMostBodies) +
                             " rigid bodies move at most");
        return;
    }
    // The record joins the list before Bullet sees it: running out of memory on the way leaves
    // a body that leaves the world the usual way, never one Bullet holds without a record.
    m.bodies.reserve(m.bodies.size() + 1);
    auto made = std::make_unique<BodyRecord>();
    made->body = &body;
    made->index = m.bodies.size();
    made->tag.body = made.get();
    made->compound = std::make_unique<btCompoundShape>(false);
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, made->compound.get());
    made->rb = std::make_unique<btRigidBody>(info);
    BodyRecord& r = *made;
    m.bodies.push_back(std::move(made));
    body.record_ = &r;
    body.world_ = this;
    // Colliders already placed, as static or under a body further up, may belong to this body now,
    // so all of them look for their owner again.
    m.allOwnersDirty = true;
    btRigidBody& rb = *r.rb;
    rb.setUserPointer(&r.tag);
    rb.setDamping(0, 0); // drag is ours, in the engine's own form
    rb.setSleepingThresholds(0, 0);
    rb.setFlags(0);                             // no gyroscopic terms: the locks stay exact
    r.settings.isKinematic = !body.isKinematic; // so that configureKind sets it up
    m.configureKind(r);
    // Without this the first syncBody could see a change of scale and replace triggers for
    // nothing.
    r.settings.scale = body.transform().lossyScale();
    m.moveToObject(r, false);
    rb.setLinearVelocity(toBt(body.velocity_));
    rb.setAngularVelocity(toBt(body.angularVelocity_));
}

void PhysicsWorld::remove(RigidBody& body) {
    Impl& m = *impl_;
    if (body.held_) {
        body.held_ = false;
        body.world_ = nullptr;
        m.held.erase(&body);
        m.allOwnersDirty = true;
        return;
    }
    BodyRecord* r = body.record_;
    if (!r) return;
    // Kept in the component, so that a body added again goes on with the speeds it had; add hands
    // them back to Bullet.
    body.velocity_ = toVec(r->rb->getLinearVelocity());
    body.angularVelocity_ = toVec(r->rb->getAngularVelocity());
    // These colliders do not pass through unplace, so the count is lowered here. Their placement
    // of None then keeps a later unplace from lowering it twice or reaching for the owner that is
    // gone.
    m.placed -= r->children.size() + r->triggers.size();
    for (ColliderRecord* c : r->children) {
        c->placement = Placement::None;
        c->owner = nullptr;
        c->needsOwner = true;
    }
    for (ColliderRecord* c : r->triggers) {
        m.world.removeCollisionObject(c->object.get());
        c->object.reset();
        c->placement = Placement::None;
        c->owner = nullptr;
        c->needsOwner = true;
    }
    m.world.removeRigidBody(r->rb.get());
    ++m.edits;
    for (WheelCollider* w : m.wheels)
        if (w->body_ == &body) {
            w->body_ = nullptr;
            w->grounded_ = false;
        }
    body.record_ = nullptr;
    body.world_ = nullptr;
    Impl::removeAt(m.bodies, r->index);
    m.ownersDirty = true;
}

void PhysicsWorld::syncBody(RigidBody& body, bool dropContacts) {
    BodyRecord* r = body.record_;
    // Only a move is handled here; edited fields wait for the next physics step.
    if (!r || body.transform().worldChangeStamp() == r->stamp) return;
    impl_->moveToObject(*r, dropContacts && !r->settings.isKinematic);
}

} // namespace fw
