// One physics step: forces, gravity and the wheels in, Bullet's step, the poses and the wheels'
// ground out, then the contacts found.
#include <algorithm>
#include <string>
#include <utility>

#include "engine/app/Log.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/physics/detail/PhysicsWorldImpl.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Transform.h"

namespace fw {

namespace {

// Carries one physics step from the components into Bullet and back. physicsStep brings colliders
// and bodies up to date, drive turns forces, gravity, wheels and drag into velocities, Bullet
// moves the bodies, and settle writes the poses to the transforms. collectContacts then lists the
// touching pairs for the tracker, which comes last so that handlers see settled poses. drive
// leaves each dynamic body's starting place and speeds in its record, where settle finds the place
// for locked axes and the contacts find their approach speeds.
void limitSpin(btRigidBody& rb, float most) {
    const btScalar w = rb.getAngularVelocity().length();
    // A negative limit means none. The axis of the spin is kept: a speed of 14 with a limit of 7
    // is halved.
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
    // drive records no starting speeds for kinematic bodies, so the speed Bullet derived from
    // their motion is used.
    if (b.settings.isKinematic) return b.rb->getVelocityInLocalPoint(point - b.rb->getCenterOfMassPosition());
    // After the step the solver has already taken the approach speed away, hence the stored
    // values. A spin of (0, 0, 2) adds (0, 2, 0) at a point (1, 0, 0) from the centre.
    return b.startVelocity + b.startAngularVelocity.cross(point - b.stepStart);
}

} // namespace

void PhysicsWorld::Impl::storeGround(WheelCollider& w, const WheelGround& g, float load,
                                     const btVector3& forward, const btVector3& side) {
    const float travel = std::max(w.suspensionDistance, 0.0f);
    w.grounded_ = g.grounded;
    // With a travel of 0.3 and a compression of 0.1 the wheel hangs 0.2 below its mount; in the
    // air it hangs the full 0.3.
    w.extension_ = g.grounded ? std::clamp(travel - g.compression, 0.0f, travel) : travel;
    // hit_ keeps its old values in the air, so it means something only while grounded_ is true.
    if (!g.grounded) return;
    w.hit_.point = toVec(g.point);
    w.hit_.normal = toVec(g.normal);
    w.hit_.forwardDir = toVec(forward);
    w.hit_.sidewaysDir = toVec(side);
    w.hit_.force = load;
    w.hit_.collider = colliderOf(g.ground, g.groundChild);
}

void PhysicsWorld::Impl::drive(float dt) {
    for (auto& rp : bodies) {
        BodyRecord& r = *rp;
        RigidBody& b = *r.body;
        if (r.settings.isKinematic) {
            // Dropped, so that forces gathered while kinematic do not burst out once the body
            // turns dynamic.
            b.force_ = b.torque_ = Vec3(0);
            continue;
        }
        btRigidBody& rb = *r.rb;
        // Set before the impulses, since Bullet multiplies each impulse by these factors; a frozen
        // axis picks up no speed.
        rb.setLinearFactor(
            btVector3(b.freezePositionX ? 0 : 1, b.freezePositionY ? 0 : 1, b.freezePositionZ ? 0 : 1));
        rb.setAngularFactor(
            btVector3(b.freezeRotationX ? 0 : 1, b.freezeRotationY ? 0 : 1, b.freezeRotationZ ? 0 : 1));
        // A force counts for the whole step: 10 over 0.02 seconds is an impulse of 0.2, which
        // gives a mass of 2 a speed of 0.1. Gravity below is multiplied by the mass, so its change
        // of speed is the same for all bodies.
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
        // Looked up anew each step, because the wheel's object or its bodies may have changed;
        // settle relies on the result.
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
        // settle has already cast from the pose where the last step ended. That result serves
        // again if it still holds for the present edits, mount, wheel and body; otherwise a new
        // cast is made.
        const auto kept = keptCasts.find(w);
        s.ground = kept != keptCasts.end() && kept->second.holds(edits, s.mount, *w, *owner->rb)
                       ? kept->second.ground
                       : castWheel(world, *owner->rb, s.mount, w->radius, w->suspensionDistance);
        wheelSteps.push_back(s);
    }
    pushWheels(wheelSteps, dt);
    for (const WheelStep& s : wheelSteps)
        storeGround(*s.wheel, s.ground, s.load, s.forwardDir, s.sidewaysDir);

    // A second pass over the bodies, so that locks, drag and the spin limit also take in what the
    // wheels added.
    for (auto& rp : bodies) {
        BodyRecord& r = *rp;
        if (r.settings.isKinematic) continue;
        RigidBody& b = *r.body;
        btRigidBody& rb = *r.rb;
        // Dividing, not subtracting, means that even a huge drag only slows a body and cannot turn
        // it round. Drag 1 over 0.02 seconds divides the speed by 1.02.
        btVector3 v = rb.getLinearVelocity() * rb.getLinearFactor() / (1 + dt * std::max(b.drag, 0.0f));
        const btVector3 w =
            rb.getAngularVelocity() * rb.getAngularFactor() / (1 + dt * std::max(b.angularDrag, 0.0f));
        rb.setLinearVelocity(v);
        rb.setAngularVelocity(w);
        limitSpin(rb, b.maxAngularVelocity);
        r.stepStart = rb.getCenterOfMassPosition();
        r.startVelocity = v;
        r.startAngularVelocity = rb.getAngularVelocity();
    }
}

void PhysicsWorld::Impl::settle() {
    for (auto& rp : bodies) {
        BodyRecord& r = *rp;
        // A kinematic body follows its object, so its transform is not written from here.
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
        // Clears any speed the solver left on locked axes, which would otherwise show in the
        // component.
        rb.setLinearVelocity(rb.getLinearVelocity() * rb.getLinearFactor());
        rb.setAngularVelocity(rb.getAngularVelocity() * rb.getAngularFactor());
        limitSpin(rb, b.maxAngularVelocity);

        const Quat rotation = toQuat(pose.getRotation());
        Transform& t = b.transform();
        // Bullet's pose is at the centre of mass, the transform's at the object's origin. A centre
        // at (0, 3, 0) with an offset of (0, 1, 0) and no turn puts the object at (0, 2, 0).
        t.setPositionAndRotation(toVec(pose.getOrigin()) - rotation * r.comOffset, rotation);
        // Marks the move as already known, or the next syncBody would take it for a jump and drop
        // the contacts.
        r.stamp = t.worldChangeStamp();
    }
    // Waits until all bodies are settled, as a wheel may stand on another body. The new cast makes
    // the wheel's extension fit the final pose and is kept for the next drive.
    for (WheelCollider* w : wheels) {
        BodyRecord* owner = w->body_ ? w->body_->record_ : nullptr;
        if (!owner) continue;
        const WheelMount mount = mountOf(*w);
        const WheelGround g = castWheel(world, *owner->rb, mount, w->radius, w->suspensionDistance);
        keptCasts[w] = {edits, mount, w->radius, w->suspensionDistance, owner->rb.get(), g};
        // Nothing was pushed since drive, so the load and directions found there are passed on.
        storeGround(*w, g, g.grounded ? w->hit_.force : 0, toBt(w->hit_.forwardDir),
                    toBt(w->hit_.sidewaysDir));
    }
}

void PhysicsWorld::Impl::tellLimits(Log& log) {
    // The refusal is cleared on every call, while the told flag stays set, so the message is
    // written once.
    if (std::exchange(filter.refused, false) && !std::exchange(toldPairs, true))
        log.write("Physics: more than " + std::to_string(kMostPairs) +
                  " pairs of things overlap; the pairs after them pass through each other");
    if (dispatcher.takeLeftAlone() && !std::exchange(toldManifolds, true))
        log.write("Physics: more than " + std::to_string(kMostManifolds) +
                  " pairs of parts touch; the pairs after them pass through each other");
}

void PhysicsWorld::Impl::collectContacts() {
    found.clear();
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int n = m->getNumContacts();
        // Bullet keeps a manifold for things whose bounds overlap even when no points are near.
        if (n == 0) continue;
        int best = 0;
        // One point stands for the manifold, the deepest: distances are negative inside, so -0.02
        // wins over 0.01.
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
        // Pairs further apart are listed all the same, so that a pair already tracked does not end
        // and begin again over a tiny gap.
        c.close = p.getDistance() <= kBeginDistance;
        const btVector3 at = p.getPositionWorldOnB();
        c.point = toVec(at);
        c.normal = toVec(p.m_normalWorldOnB);
        c.relativeVelocity = toVec(startVelocityAt(m->getBody1(), at) - startVelocityAt(m->getBody0(), at));
        found.push_back(c);
    }
    // Trigger pairs reported this way carry only a gap, so point, normal and velocity keep their
    // defaults.
    for (const PartGap& g : dispatcher.triggerParts()) {
        Collider* a = colliderOf(g.a, g.partA);
        Collider* b = colliderOf(g.b, g.partB);
        if (!a || !b || a == b || !a->record_ || !b->record_) continue;
        ContactPair c;
        c.a = a;
        c.b = b;
        c.trigger = true;
        c.close = g.gap <= kBeginDistance;
        found.push_back(c);
    }
}

void PhysicsWorld::physicsStep(Runtime& rt, float step) {
    Impl& m = *impl_;
    // Colliders first, as their edits decide which need an owner; then owners, as they fill the
    // bodies' child lists; then the bodies, which build compounds from those lists.
    m.syncColliders();
    m.resolveOwners();
    for (auto& b : m.bodies)
        m.syncBody(*b);
    m.resolveOwners(); // colliders that a body's new scale sent back
    m.drive(step);
    // With 0 substeps Bullet advances once by exactly `step` and does not gather or interpolate
    // time itself.
    m.world.stepSimulation(step, 0, step);
    m.settle();
    m.collectContacts();
    m.tellLimits(rt.log());
    m.contacts.update(m.found);
}

void PhysicsWorld::add(WheelCollider& wheel) {
    if (wheel.world_) return;
    impl_->wheels.push_back(&wheel);
    wheel.world_ = this;
}

void PhysicsWorld::remove(WheelCollider& wheel) {
    std::erase(impl_->wheels, &wheel);
    // The casts are keyed by address, so an entry left behind could be found by a later wheel at
    // the same address.
    impl_->keptCasts.erase(&wheel);
    wheel.world_ = nullptr;
    wheel.body_ = nullptr;
    wheel.grounded_ = false;
}

} // namespace fw
