/*
 * Keeps a Bullet world in step with the running physics components. Colliders and bodies have
 * records that own their Bullet objects; a step carries edited fields and moved transforms over,
 * applies forces, gravity and wheels as impulses, lets Bullet advance once, writes the poses back
 * and passes the touching pairs to the contact tracker. Transform change stamps tell scene edits
 * from the world's own writes, so a write-back must also store the new stamp. Records are linked
 * by raw pointers from components, Bullet user pointers and each other, so removal has to clear
 * those links.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "engine/physics/ContactTracker.h"
#include "engine/physics/PhysicsGroups.h"
#include "engine/physics/PhysicsRecords.h"
#include "engine/physics/RayCast.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/TriggerOverlap.h"
#include "engine/physics/WheelCollider.h"
#include "engine/physics/WheelSolver.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace fw {

using namespace physics_detail;

namespace {

// Contact points nearer than this start a contact; a started one lasts while Bullet keeps any
// point of the pair (it drops points beyond its breaking distance of 0.02). A trigger's pair
// lasts as long as its gap stays within that distance.
constexpr float kBeginDistance = 0.005f;
constexpr float kKeepDistance = 0.02f;

// The parts of one body never meet each other; otherwise the group table decides.
struct PairFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        // A custom callback replaces Bullet's own group and mask test, so that test is repeated
        // here; both sides must accept each other.
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        auto* t0 = static_cast<const ObjectTag*>(
            static_cast<btCollisionObject*>(p0->m_clientObject)->getUserPointer());
        auto* t1 = static_cast<const ObjectTag*>(
            static_cast<btCollisionObject*>(p1->m_clientObject)->getUserPointer());
        // A body's triggers are separate Bullet objects but carry the same body in their tag as
        // the compound does, which is how they are told apart from strangers here.
        return !(t0 && t1 && t0->body && t0->body == t1->body);
    }
};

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

// The values follow the declaration order of ColliderSettings. A field added there must be filled
// here too, or syncColliders will not notice edits to it.
ColliderSettings settingsOf(const Collider& c) {
    return {c.shape(), c.center, c.isTrigger, c.friction, c.bounciness};
}

// A collider's pose in the world: its object's rotation, at its centre. Most colliders sit at
// their object's origin, whose world position the transform keeps while the object only turns.
btTransform poseOf(const Transform& t, const Vec3& center) {
    return btTransform(toBt(t.rotation()), toBt(center == Vec3(0, 0, 0) ? t.position() : t.transformPoint(center)));
}

// A body's centre-of-mass frame: its object's rotation, at the centre of mass.
btTransform massFrameOf(const RigidBody& b) {
    return poseOf(b.transform(), b.centerOfMass);
}

std::unique_ptr<btCollisionShape> makeShape(const ColliderShape& s, const Vec3& worldScale) {
    const Vec3 k = glm::abs(worldScale);
    switch (s.kind) {
    case ColliderShape::Kind::Box: {
        // The floor of 0.0001 keeps a flat or zero-scaled box from having no thickness. With size
        // (1, 0.02, 1) at scale 1 the half height is 0.01, so the margin below becomes 0.005
        // instead of 0.04.
        const Vec3 half = glm::max(glm::abs(s.size) * k * 0.5f, Vec3(1e-4f));
        auto box = std::make_unique<btBoxShape>(toBt(half));
        // Bullet keeps its margin inside the box; thin boxes need a thinner one.
        box->setMargin(std::min(0.04f, 0.5f * std::min({half.x, half.y, half.z})));
        return box;
    }
    case ColliderShape::Kind::Sphere:
        // A sphere cannot be stretched, so the largest axis scale counts: radius 0.5 at scale (1,
        // 2, 3) gives 1.5.
        return std::make_unique<btSphereShape>(
            std::max(std::abs(s.radius) * std::max({k.x, k.y, k.z}), 1e-4f));
    case ColliderShape::Kind::Capsule: {
        const int axis = std::clamp(s.direction, 0, 2);
        const float across = axis == 0   ? std::max(k.y, k.z)
                             : axis == 1 ? std::max(k.x, k.z)
                                         : std::max(k.x, k.y);
        // The radius follows the larger scale across the axis, while the height follows the axis
        // itself and includes both caps. Radius 0.5 and height 2 along y give r = 0.5 and a
        // cylinder of 1; at scale (2, 1, 1) r is 1 and the cylinder 0, which leaves a ball.
        const float r = std::max(std::abs(s.radius) * across, 1e-4f);
        const float cylinder = std::max(std::abs(s.height) * k[axis] - 2 * r, 0.0f);
        if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, cylinder);
        if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, cylinder);
        return std::make_unique<btCapsuleShape>(r, cylinder);
    }
    }
    // Reached only when the kind is none of the three above; callers rely on getting a shape,
    // never null.
    return std::make_unique<btSphereShape>(0.5f);
}

// The newest local change between t and `top` (exclusive); false when t is not below top.
bool stampBelow(const Transform& t, const Transform& top, std::uint64_t& stamp) {
    std::uint64_t s = 0;
    for (const Transform* p = &t; p; p = p->parent()) {
        // A collider on the body's own object stops here at once with stamp 0, so the body's
        // motion never looks like a change of its shape. For a collider two levels down with
        // change stamps 7 and, on its parent, 12, the result is 12.
        if (p == &top) {
            stamp = s;
            return true;
        }
        s = std::max(s, p->changeStamp());
    }
    return false;
}

void limitSpin(btRigidBody& rb, float most) {
    const btScalar w = rb.getAngularVelocity().length();
    // A negative limit means no limit. Only the length shrinks, the axis stays: a spin of 10 under
    // a limit of 7 is scaled by 0.7. Since w must exceed a limit of at least 0, the division never
    // meets zero.
    if (most >= 0 && w > most) rb.setAngularVelocity(rb.getAngularVelocity() * (most / w));
}

WheelMount mountOf(const WheelCollider& w) {
    const Transform& t = w.transform();
    return {toBt(t.transformPoint(w.center)), toBt(t.up()), toBt(t.forward())};
}

// The speed of a point of an object as the step began (for a contact's approach speed).
btVector3 startVelocityAt(const btCollisionObject* o, const btVector3& point) {
    auto* tag = static_cast<const ObjectTag*>(o->getUserPointer());
    if (!tag || !tag->body) return {0, 0, 0};
    const BodyRecord& b = *tag->body;
    if (b.settings.isKinematic) return b.rb->getVelocityInLocalPoint(point - b.rb->getCenterOfMassPosition());
    // By the time contacts are collected the solver has already taken the impact out of the body's
    // velocity, so the values saved at the end of drive() are used. Kinematic bodies have no saved
    // values; theirs is the speed Bullet derived from their motion.
    return b.startVelocity + b.startAngularVelocity.cross(point - b.stepStart);
}

// A ride has a handful of touching pairs at a time; Bullet's default pools (4096 manifolds and
// as many pair algorithms) are megabytes written through at every start. Past its pool Bullet
// allocates one at a time, so a smaller pool only costs a busier scene a little.
btDefaultCollisionConstructionInfo poolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    return info;
}

} // namespace

// ---- the Bullet side ---------------------------------------------------------------------------

struct PhysicsWorld::Impl {
    // The configuration, dispatcher, broadphase and solver must be declared before the world,
    // which is built from their addresses and has to be destroyed before them.
    btDefaultCollisionConfiguration config{poolSizes()};
    TriggerDispatcher dispatcher{&config, kKeepDistance};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    PairFilter filter;
    Vec3 gravity{0, -9.81f, 0};

    // Held by pointer so that a record keeps its address when the vector grows or its slots are
    // swapped; components, tags, owners and Bullet user pointers all refer to it directly.
    std::vector<std::unique_ptr<BodyRecord>> bodies;
    std::vector<std::unique_ptr<ColliderRecord>> colliders;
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
        bool holds(std::uint64_t e, const WheelMount& m, const WheelCollider& w, const btCollisionObject& b) const {
            // Exact comparison is enough, because an unmoved transform gives the same numbers
            // again, and any difference merely costs a fresh cast. The step itself does not raise
            // edits: the kept cast is made after it, against the poses it left behind.
            return e == edits && m.point == mount.point && m.up == mount.up && m.forward == mount.forward &&
                   w.radius == radius && w.suspensionDistance == travel && &b == body;
        }
    };
    std::unordered_map<const WheelCollider*, KeptCast> keptCasts;

    Impl() {
        world.getPairCache()->setOverlapFilterCallback(&filter);
        world.setGravity(btVector3(0, 0, 0)); // applied per body, with the wheels
        // Static things keep their bounds until they are moved (they are marked asleep for Bullet).
        world.setForceUpdateAllAabbs(false);
    }

    BodyRecord* findOwner(const GameObject& o) const {
        // The object itself comes first and then its parents, so the nearest body wins when bodies
        // are nested. The cost is depth times bodies, which is why callers look up owners only
        // when something changed, apart from the wheels.
        for (const GameObject* p = &o; p; p = p->parent())
            for (const auto& b : bodies)
                if (&b->body->gameObject() == p) return b.get();
        return nullptr;
    }

    Collider* colliderOf(const btCollisionObject* o, int child) const {
        auto* tag = static_cast<const ObjectTag*>(o->getUserPointer());
        if (!tag) return nullptr;
        if (tag->collider) return tag->collider->collider;
        // Bullet reports the child index within the compound, which matches the order of children
        // as rebuild() added them. An index outside the list, such as -1, gives no collider.
        if (tag->body && child >= 0 && child < static_cast<int>(tag->body->children.size()))
            return tag->body->children[static_cast<std::size_t>(child)]->collider;
        return nullptr;
    }

    void dropContacts(btCollisionObject& o) {
        // Clears the cached collision algorithms and their contact points but leaves the
        // broadphase pairs, so the next step works out fresh contacts for whatever is still near.
        // An object not in the world has no proxy and is left alone.
        if (btBroadphaseProxy* proxy = o.getBroadphaseHandle())
            world.getPairCache()->cleanProxyFromPairs(proxy, &dispatcher);
    }

    // ---- colliders -------------------------------------------------------------------------

    void makeObject(ColliderRecord& r, int flags, int group, const btTransform& pose) {
        r.object = std::make_unique<btCollisionObject>();
        // The shape, settings and tag of the record must be filled in beforehand. Bullet only
        // borrows the shape and the tag, so both have to outlive the object's stay in the world.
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

    void place(ColliderRecord& r) {
        Collider& c = *r.collider;
        const Transform& t = c.transform();
        r.settings = settingsOf(c);
        r.scale = t.lossyScale();
        r.shape = makeShape(r.settings.shape, r.scale);
        // Settings, scale and stamp are noted as they are given to Bullet, so the next
        // syncColliders() sees a difference only if something changes after this point.
        r.tag = ObjectTag{r.owner, &r};
        if (!r.owner) {
            r.placement = Placement::Static;
            makeObject(r, btCollisionObject::CF_STATIC_OBJECT,
                       r.settings.isTrigger ? kStaticTriggerGroup : kStaticGroup,
                       poseOf(t, r.settings.center));
            r.object->setActivationState(ISLAND_SLEEPING);
            r.stamp = t.worldChangeStamp();
            return;
        }
        // The result can be ignored: the owner was found by walking up from this very object, so
        // its transform is always met on the way.
        stampBelow(t, r.owner->body->transform(), r.stamp);
        if (r.settings.isTrigger) {
            r.placement = Placement::BodyTrigger;
            const btTransform frame = massFrameOf(*r.owner->body);
            // Poses of a body's parts are kept relative to the centre of mass, because that is the
            // frame Bullet moves. followBody() multiplies them back onto the body's pose.
            r.local = frame.inverse() * poseOf(t, r.settings.center);
            makeObject(r, btCollisionObject::CF_KINEMATIC_OBJECT, kBodyTriggerGroup, frame * r.local);
            // The world updates bounds only for active objects, so a trigger that travels with a
            // body must not fall asleep.
            r.object->setActivationState(DISABLE_DEACTIVATION);
            r.owner->triggers.push_back(&r);
        } else {
            r.placement = Placement::BodyChild;
            r.tag.collider = nullptr; // found through the compound's child index
            r.owner->children.push_back(&r);
            r.owner->shapeDirty = true;
        }
    }

    void unplace(ColliderRecord& r) {
        // Also makes the wheels' kept casts invalid, whose ground may be the object that is
        // destroyed here. Needs r.owner to be still the old owner, since the record is taken off
        // that body's lists.
        ++edits;
        switch (r.placement) {
        case Placement::None:
            break;
        case Placement::Static:
        case Placement::BodyTrigger:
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

    void replaceLater(ColliderRecord& r) {
        unplace(r);
        r.needsOwner = true;
        ownersDirty = true;
    }

    // Edited fields and moved objects.
    void syncColliders() {
        for (auto& rp : colliders) {
            ColliderRecord& r = *rp;
            if (r.placement == Placement::None) continue;
            Collider& c = *r.collider;
            // Any edited field, even friction alone, sends the collider through a full unplace and
            // place. That keeps one path for all edits, including a switch between solid and
            // trigger, which changes the kind of Bullet object.
            if (!(settingsOf(c) == r.settings)) {
                replaceLater(r);
                continue;
            }
            const Transform& t = c.transform();
            if (r.placement == Placement::Static) {
                const std::uint64_t s = t.worldChangeStamp();
                if (s == r.stamp) continue;
                r.stamp = s;
                // A new scale needs a new shape, and an object that has come under a body can no
                // longer be static. The owner search runs only after the stamp has changed, so
                // resting scenery costs one comparison per step.
                if (t.lossyScale() != r.scale || (!bodies.empty() && findOwner(c.gameObject()))) {
                    replaceLater(r);
                    continue;
                }
                // A sphere turning about its centre (a spinning coin) is the same sphere to Bullet.
                if (r.settings.shape.kind == ColliderShape::Kind::Sphere &&
                    toBt(r.settings.center == Vec3(0, 0, 0) ? t.position() : t.transformPoint(r.settings.center)) ==
                        r.object->getWorldTransform().getOrigin())
                    continue;
                r.object->setWorldTransform(poseOf(t, r.settings.center));
                world.updateSingleAabb(r.object.get());
                ++edits;
                continue;
            }
            std::uint64_t s = 0;
            // No longer being below the owner's transform means the object was moved elsewhere in
            // the hierarchy, so it has to look for a body again.
            if (!stampBelow(t, r.owner->body->transform(), s) || t.lossyScale() != r.scale) {
                replaceLater(r);
                continue;
            }
            // Only changes between the collider and its body count here. A solid part needs the
            // compound rebuilt, whereas a trigger just gets a new relative pose.
            if (s == r.stamp) continue;
            r.stamp = s;
            if (r.placement == Placement::BodyChild)
                r.owner->shapeDirty = true;
            else
                r.local = massFrameOf(*r.owner->body).inverse() * poseOf(t, r.settings.center);
        }
    }

    void resolveOwners() {
        if (!ownersDirty && !allOwnersDirty) return;
        for (auto& rp : colliders) {
            ColliderRecord& r = *rp;
            if (!allOwnersDirty && !r.needsOwner) continue;
            BodyRecord* owner = findOwner(r.collider->gameObject());
            // When a body has arrived, all colliders look again, since it may sit nearer than
            // their present owner. Those that find the same owner keep their place; those marked
            // needsOwner are placed anew even then, because their shape or settings changed.
            if (!r.needsOwner && r.placement != Placement::None && owner == r.owner) continue;
            // Must come before the owner is overwritten, or the record would stay on the old
            // body's lists.
            unplace(r);
            r.owner = owner;
            place(r);
            r.needsOwner = false;
        }
        ownersDirty = allOwnersDirty = false;
    }

    // ---- bodies ----------------------------------------------------------------------------

    void configureKind(BodyRecord& r) {
        ++edits;
        btRigidBody& rb = *r.rb;
        // Bullet takes group and mask when a body is added, so a change of kind means taking it
        // out and adding it again. On the first call from add() it is not in the world yet.
        if (rb.isInWorld()) world.removeRigidBody(&rb);
        const bool kinematic = r.body->isKinematic;
        int flags = rb.getCollisionFlags() &
                    ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
        if (kinematic) {
            rb.setMassProps(0, btVector3(0, 0, 0));
            flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        } else {
            // The inertia of 1 is only a placeholder: shapeDirty is set below, and rebuild()
            // computes the real one before the next step.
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

    void followBody(BodyRecord& r) {
        const btTransform frame = r.rb->getWorldTransform();
        for (ColliderRecord* t : r.triggers) {
            // t->local is relative to the centre of mass, the same frame as the body's Bullet
            // transform, so no offset is needed.
            t->object->setWorldTransform(frame * t->local);
            world.updateSingleAabb(t->object.get());
        }
    }

    // Puts the body where its object is.
    void moveToObject(BodyRecord& r, bool drop) {
        ++edits;
        const btTransform pose = massFrameOf(*r.body);
        btRigidBody& rb = *r.rb;
        rb.setWorldTransform(pose);
        if (!r.settings.isKinematic)
            rb.setInterpolationWorldTransform(pose); // kinematic: Bullet derives its speed
        if (drop) {
            // Old contact points and wheel contacts belong to the place the body has left; kept,
            // they would push it at its new one.
            dropContacts(rb);
            for (ColliderRecord* t : r.triggers)
                dropContacts(*t->object);
            for (WheelCollider* w : wheels)
                if (w->body_ == r.body) w->grounded_ = false;
        }
        world.updateSingleAabb(&rb);
        followBody(r);
        // Noted so that the next sync does not take the same move for another one.
        r.stamp = r.body->transform().worldChangeStamp();
    }

    void rebuild(BodyRecord& r) {
        ++edits;
        RigidBody& b = *r.body;
        const Transform& t = b.transform();
        r.settings.mass = b.mass;
        r.settings.centerOfMass = b.centerOfMass;
        r.settings.scale = t.lossyScale();
        // The offset is stored scaled because settle() has only a position and a rotation from
        // Bullet to find the object's origin with.
        r.comOffset = r.settings.scale * b.centerOfMass;
        const btTransform frame = massFrameOf(b);
        const btTransform toLocal = frame.inverse();

        auto compound = std::make_unique<btCompoundShape>(false, static_cast<int>(r.children.size()));
        // The order is binding: child i of the compound must be children[i], since colliderOf()
        // turns Bullet's child index back into a collider that way.
        for (std::size_t i = 0; i < r.children.size(); ++i) {
            ColliderRecord& c = *r.children[i];
            const Transform& ct = c.collider->transform();
            c.settings = settingsOf(*c.collider);
            c.scale = ct.lossyScale();
            // The old compound still refers to this shape until the new one takes its place, so it
            // is parked in retired rather than freed.
            if (c.shape) r.retired.push_back(std::move(c.shape));
            c.shape = makeShape(c.settings.shape, c.scale);
            c.local = toLocal * poseOf(ct, c.settings.center);
            stampBelow(ct, t, c.stamp);
            compound->addChildShape(c.local, c.shape.get());
        }
        btRigidBody& rb = *r.rb;
        // The cached algorithms and contact points were made for the old compound and its child
        // indices, so they go before the shape is exchanged.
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
            // The fallback inertia is that of a solid ball, 2/5 of mass times radius squared: 0.4
            // * 0.25 = 0.1 per unit of mass.
            const float mass = std::max(b.mass, 1e-4f);
            // Without colliders: a ball of radius 0.5.
            btVector3 inertia(0.1f * mass, 0.1f * mass, 0.1f * mass);
            if (!r.children.empty()) r.compound->calculateLocalInertia(mass, inertia);
            // Bullet takes an inertia of zero as infinite, which would stop the body from turning
            // about that axis.
            inertia.setMax(btVector3(1e-6f, 1e-6f, 1e-6f));
            rb.setMassProps(mass, inertia);
            // setMassProps changes only the inertia in the body's own axes; this derives the one
            // in world axes, which impulses applied before the step use.
            rb.updateInertiaTensor();
        }
        rb.setWorldTransform(frame);
        // Both poses are set, so that for a kinematic body a shifted centre of mass is not read as
        // movement and turned into speed.
        rb.setInterpolationWorldTransform(frame);
        world.updateSingleAabb(&rb);
        // Nothing refers to the old compound or the old child shapes any more, so they can be
        // freed now, not sooner.
        r.retired.clear();
        r.shapeDirty = false;
        r.stamp = t.worldChangeStamp();
    }

    void syncBody(BodyRecord& r) {
        RigidBody& b = *r.body;
        // The kind comes first, because the move below treats kinematic bodies differently and a
        // change of kind also asks for a rebuild.
        if (b.isKinematic != r.settings.isKinematic) configureKind(r);
        if (b.mass != r.settings.mass || b.centerOfMass != r.settings.centerOfMass) r.shapeDirty = true;
        const Transform& t = b.transform();
        if (t.worldChangeStamp() != r.stamp) {
            if (t.lossyScale() != r.settings.scale) {
                r.shapeDirty = true;
                // Walks a copy, as replaceLater() takes each trigger off the body's own list. They
                // are placed again by the second resolveOwners() of the step.
                for (ColliderRecord* c : std::vector<ColliderRecord*>(r.triggers))
                    replaceLater(*c);
            }
            // A dynamic body whose object was moved from outside has been teleported and loses its
            // contacts. A kinematic body is meant to be moved this way and keeps them.
            moveToObject(r, !r.settings.isKinematic);
        }
        if (r.shapeDirty) rebuild(r);
        // Runs even when nothing was edited: the last step moved the body, but not the trigger
        // objects that go with it.
        followBody(r);
    }

    // ---- the step --------------------------------------------------------------------------

    void storeGround(WheelCollider& w, const WheelGround& g, float load, const btVector3& forward,
                     const btVector3& side) {
        const float travel = std::max(w.suspensionDistance, 0.0f);
        w.grounded_ = g.grounded;
        // With a travel of 0.3 and a compression of 0.1 the wheel hangs 0.2 down; in the air it
        // hangs the full 0.3. The clamp keeps a deeper compression from giving a negative
        // extension.
        w.extension_ = g.grounded ? std::clamp(travel - g.compression, 0.0f, travel) : travel;
        if (!g.grounded) return;
        w.hit_.point = toVec(g.point);
        w.hit_.normal = toVec(g.normal);
        w.hit_.forwardDir = toVec(forward);
        w.hit_.sidewaysDir = toVec(side);
        w.hit_.force = load;
        w.hit_.collider = colliderOf(g.ground, g.groundChild);
    }

    void drive(float dt) {
        for (auto& rp : bodies) {
            BodyRecord& r = *rp;
            RigidBody& b = *r.body;
            if (r.settings.isKinematic) {
                // Forces on a kinematic body are dropped rather than saved up, or they would all
                // strike at once when it becomes dynamic.
                b.force_ = b.torque_ = Vec3(0);
                continue;
            }
            btRigidBody& rb = *r.rb;
            rb.setLinearFactor(
                btVector3(b.freezePositionX ? 0 : 1, b.freezePositionY ? 0 : 1, b.freezePositionZ ? 0 : 1));
            rb.setAngularFactor(
                btVector3(b.freezeRotationX ? 0 : 1, b.freezeRotationY ? 0 : 1, b.freezeRotationZ ? 0 : 1));
            // An impulse changes the velocity right away, so the wheels below already see it. A
            // force of 10 on a mass of 2 for 0.02 s is an impulse of 0.2 and adds 0.1 to the
            // speed. The factors set above must come first, as they mask locked axes.
            if (b.force_ != Vec3(0)) rb.applyCentralImpulse(toBt(b.force_ * dt));
            if (b.torque_ != Vec3(0)) rb.applyTorqueImpulse(toBt(b.torque_ * dt));
            b.force_ = b.torque_ = Vec3(0);
            // Gravity goes in before the wheels, so that their dampers see the step's whole motion.
            if (b.useGravity) rb.applyCentralImpulse(toBt(gravity) * (dt / rb.getInvMass()));
            // The wheels must not push against a spin that the limit is about to take away.
            limitSpin(rb, b.maxAngularVelocity);
        }
        // Wheels: find the ground, then push together.
        wheelSteps.clear();
        for (WheelCollider* w : wheels) {
            BodyRecord* owner = findOwner(w->gameObject());
            // Looked up anew each step, since the hierarchy may have changed. settle() relies on
            // body_ to pick the wheels that have a body.
            w->body_ = owner ? owner->body : nullptr;
            if (!owner) {
                w->grounded_ = false;
                continue;
            }
            WheelStep s;
            s.wheel = w;
            s.body = owner->rb.get();
            s.mount = mountOf(*w);
            s.forwardDir = s.mount.forward;
            const auto kept = keptCasts.find(w);
            s.ground = kept != keptCasts.end() && kept->second.holds(edits, s.mount, *w, *owner->rb)
                           ? kept->second.ground
                           : castWheel(world, *owner->rb, s.mount, w->radius, w->suspensionDistance);
            wheelSteps.push_back(s);
        }
        pushWheels(wheelSteps, dt);
        for (const WheelStep& s : wheelSteps)
            storeGround(*s.wheel, s.ground, s.load, s.forwardDir, s.sidewaysDir);

        for (auto& rp : bodies) {
            BodyRecord& r = *rp;
            if (r.settings.isKinematic) continue;
            RigidBody& b = *r.body;
            btRigidBody& rb = *r.rb;
            // Dividing instead of subtracting means that drag, however strong, slows a body but
            // never reverses it: speed 10 with drag 5 over 0.02 s becomes 10 / 1.1, about 9.09.
            // Negative drag counts as none.
            btVector3 v = rb.getLinearVelocity() * rb.getLinearFactor() / (1 + dt * std::max(b.drag, 0.0f));
            const btVector3 w =
                rb.getAngularVelocity() * rb.getAngularFactor() / (1 + dt * std::max(b.angularDrag, 0.0f));
            rb.setLinearVelocity(v);
            rb.setAngularVelocity(w);
            limitSpin(rb, b.maxAngularVelocity);
            // Taken last, when forces, wheels, drag and limits are all in: the state that Bullet's
            // step starts from, needed by settle() for locked axes and by startVelocityAt().
            r.stepStart = rb.getCenterOfMassPosition();
            r.startVelocity = v;
            r.startAngularVelocity = rb.getAngularVelocity();
        }
    }

    void settle() {
        for (auto& rp : bodies) {
            BodyRecord& r = *rp;
            if (r.settings.isKinematic) continue;
            RigidBody& b = *r.body;
            btRigidBody& rb = *r.rb;
            btTransform pose = rb.getWorldTransform();
            // Locked axes keep their place exactly, whatever the solver's rounding.
            btVector3 origin = pose.getOrigin();
            const bool lock[3] = {b.freezePositionX, b.freezePositionY, b.freezePositionZ};
            for (int i = 0; i < 3; ++i)
                if (lock[i]) origin[i] = r.stepStart[i];
            if (origin != pose.getOrigin()) {
                pose.setOrigin(origin);
                rb.setWorldTransform(pose);
                rb.setInterpolationWorldTransform(pose);
            }
            // The factors are applied once more so that no speed along a locked axis is left over
            // from the step.
            rb.setLinearVelocity(rb.getLinearVelocity() * rb.getLinearFactor());
            rb.setAngularVelocity(rb.getAngularVelocity() * rb.getAngularFactor());
            limitSpin(rb, b.maxAngularVelocity);

            const Quat rotation = toQuat(pose.getRotation());
            Transform& t = b.transform();
            // Bullet moves the centre of mass, the transform wants the object's origin. With an
            // offset of (0, -1, 0), no rotation and the centre at height 4, the object is placed
            // at height 5.
            t.setPositionAndRotation(toVec(pose.getOrigin()) - rotation * r.comOffset, rotation);
            // Without this, the next syncBody() would take the world's own write for a teleport
            // and drop the body's contacts every step.
            r.stamp = t.worldChangeStamp();
        }
        for (WheelCollider* w : wheels) {
            BodyRecord* owner = w->body_ ? w->body_->record_ : nullptr;
            if (!owner) continue;
            // Runs only after all bodies are settled, so the wheels are cast from, and against,
            // final poses. The result serves the components now and, if nothing is edited, the
            // next drive().
            const WheelMount mount = mountOf(*w);
            const WheelGround g = castWheel(world, *owner->rb, mount, w->radius, w->suspensionDistance);
            keptCasts[w] = {edits, mount, w->radius, w->suspensionDistance, owner->rb.get(), g};
            // A cast yields no load and no push directions, so those already in hit_ are handed
            // back unchanged, with a load of 0 in the air.
            storeGround(*w, g, g.grounded ? w->hit_.force : 0, toBt(w->hit_.forwardDir),
                        toBt(w->hit_.sidewaysDir));
        }
    }

    void collectContacts() {
        found.clear();
        const int manifolds = dispatcher.getNumManifolds();
        for (int i = 0; i < manifolds; ++i) {
            const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            const int n = m->getNumContacts();
            // Manifolds exist as soon as two bounding boxes overlap; without points the shapes are
            // not near enough.
            if (n == 0) continue;
            int best = 0;
            // The deepest point stands for the pair, penetration being a negative distance: of
            // 0.01, -0.002 and 0.004 the second is chosen.
            for (int j = 1; j < n; ++j)
                if (m->getContactPoint(j).getDistance() < m->getContactPoint(best).getDistance()) best = j;
            const btManifoldPoint& p = m->getContactPoint(best);
            Collider* a = colliderOf(m->getBody0(), p.m_index0);
            Collider* b = colliderOf(m->getBody1(), p.m_index1);
            if (!a || !b || a == b || !a->record_ || !b->record_) continue;
            ContactPair c;
            c.a = a;
            c.b = b;
            c.trigger = a->record_->settings.isTrigger || b->record_->settings.isTrigger;
            // Separate limits for beginning and staying keep a pair from flickering. At a distance
            // of 0.012 a new pair does not begin, but one that is already tracked goes on.
            c.close = p.getDistance() <= kBeginDistance;
            const btVector3 at = p.getPositionWorldOnB();
            c.point = toVec(at);
            c.normal = toVec(p.m_normalWorldOnB);
            c.relativeVelocity =
                toVec(startVelocityAt(m->getBody1(), at) - startVelocityAt(m->getBody0(), at));
            found.push_back(c);
        }
        for (const PartGap& g : dispatcher.triggerParts()) {
            Collider* a = colliderOf(g.a, g.partA);
            Collider* b = colliderOf(g.b, g.partB);
            if (!a || !b || a == b || !a->record_ || !b->record_) continue;
            // Only a gap is known for trigger parts, so point, normal and relative velocity keep
            // their defaults.
            ContactPair c;
            c.a = a;
            c.b = b;
            c.trigger = true;
            c.close = g.gap <= kBeginDistance;
            found.push_back(c);
        }
    }
};

// ---- the system ----------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}

PhysicsWorld::~PhysicsWorld() {
    // The records are destroyed together with Impl, and before its Bullet world, so their objects
    // must leave that world here first. The components outlive this world; clearing their links
    // keeps them from reaching into freed records.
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

void PhysicsWorld::physicsStep(Runtime&, float step) {
    Impl& m = *impl_;
    // The order matters. Edited colliders are released first, then find their bodies, then the
    // bodies rebuild the compounds which that changed; only after this may forces and the step
    // run. Contact handlers come last, when no loop here is walking the records they might add or
    // remove.
    m.syncColliders();
    m.resolveOwners();
    for (auto& b : m.bodies)
        m.syncBody(*b);
    m.resolveOwners(); // colliders that a body's new scale sent back
    m.drive(step);
    // With no sub-steps allowed, Bullet takes one step of exactly this length, without saving up
    // or interpolating time.
    m.world.stepSimulation(step, 0, step);
    m.settle();
    m.collectContacts();
    m.contacts.update(m.found);
}

void PhysicsWorld::add(RigidBody& body) {
    // Adding twice has no effect, so callers need not keep track.
    if (body.record_) return;
    Impl& m = *impl_;
    auto r = std::make_unique<BodyRecord>();
    r->body = &body;
    r->index = m.bodies.size();
    r->tag.body = r.get();
    r->compound = std::make_unique<btCompoundShape>(false);
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, r->compound.get());
    r->rb = std::make_unique<btRigidBody>(info);
    btRigidBody& rb = *r->rb;
    rb.setUserPointer(&r->tag);
    rb.setDamping(0, 0); // drag is ours, in the engine's own form
    rb.setSleepingThresholds(0, 0);
    rb.setFlags(0);                              // no gyroscopic terms: the locks stay exact
    r->settings.isKinematic = !body.isKinematic; // so that configureKind sets it up
    m.configureKind(*r);
    r->settings.scale = body.transform().lossyScale();
    m.moveToObject(*r, false);
    // The component keeps its velocities while it is out of the world; remove() stores them there,
    // so a body that is taken out and put back moves on.
    rb.setLinearVelocity(toBt(body.velocity_));
    rb.setAngularVelocity(toBt(body.angularVelocity_));
    body.record_ = r.get();
    body.world_ = this;
    m.bodies.push_back(std::move(r));
    // Every collider looks again, as static ones and those of a body further up may now belong to
    // this one.
    m.allOwnersDirty = true;
}

void PhysicsWorld::remove(RigidBody& body) {
    BodyRecord* r = body.record_;
    if (!r) return;
    Impl& m = *impl_;
    body.velocity_ = toVec(r->rb->getLinearVelocity());
    body.angularVelocity_ = toVec(r->rb->getAngularVelocity());
    // The parts stay in the world's list but lose their links to this record, which is freed
    // below. They are reset by hand instead of through unplace(), which would alter the lists
    // being walked.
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
    // The last record fills the gap: of slots 0 to 3, removing 1 puts record 3 into slot 1 with
    // index 1. The index is copied first because the assignment may free the record that r points
    // at.
    const std::size_t i = r->index;
    m.bodies[i] = std::move(m.bodies.back());
    m.bodies[i]->index = i;
    m.bodies.pop_back();
    m.ownersDirty = true;
}

void PhysicsWorld::add(Collider& collider) {
    if (collider.record_) return;
    Impl& m = *impl_;
    auto r = std::make_unique<ColliderRecord>();
    r->collider = &collider;
    r->index = m.colliders.size();
    // Numbers are not reused: a collider that leaves and returns gets a new, higher one.
    collider.arrival_ = ++m.arrivals;
    collider.record_ = r.get();
    collider.world_ = this;
    m.colliders.push_back(std::move(r));
    // Nothing is given to Bullet yet. The collider gets its shape and body at the next physics
    // step, and until then rays and contacts do not meet it.
    m.ownersDirty = true;
}

void PhysicsWorld::remove(Collider& collider) {
    ColliderRecord* r = collider.record_;
    if (!r) return;
    Impl& m = *impl_;
    m.contacts.forget(collider); // while the collider still knows its body
    for (WheelCollider* w : m.wheels)
        if (w->hit_.collider == &collider) {
            // Otherwise the wheel would go on pointing at a collider that may soon be destroyed.
            w->hit_.collider = nullptr;
            w->grounded_ = false;
        }
    // For a part of a compound this hands the shape to the body's retired list, so the record can
    // go while the compound still uses the shape.
    m.unplace(*r);
    collider.record_ = nullptr;
    collider.world_ = nullptr;
    const std::size_t i = r->index;
    m.colliders[i] = std::move(m.colliders.back());
    m.colliders[i]->index = i;
    m.colliders.pop_back();
}

void PhysicsWorld::add(WheelCollider& wheel) {
    if (wheel.world_) return;
    impl_->wheels.push_back(&wheel);
    wheel.world_ = this;
}

void PhysicsWorld::remove(WheelCollider& wheel) {
    std::erase(impl_->wheels, &wheel);
    // The map is keyed by address, so a later wheel created at the same address must not find this
    // entry.
    impl_->keptCasts.erase(&wheel);
    wheel.world_ = nullptr;
    wheel.body_ = nullptr;
    wheel.grounded_ = false;
}

void PhysicsWorld::syncBody(RigidBody& body, bool dropContacts) {
    BodyRecord* r = body.record_;
    // Equal stamps mean Bullet already has the body where its object is, so repeated calls cost
    // nothing and drop no contacts.
    if (!r || body.transform().worldChangeStamp() == r->stamp) return;
    impl_->moveToObject(*r, dropContacts && !r->settings.isKinematic);
}

} // namespace fw
