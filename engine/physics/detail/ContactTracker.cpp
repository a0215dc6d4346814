/*
 * Turns each step's raw list of contact pairs into begin and end notices for the components
 * involved. update() brings the list into one order, merges it with the sorted touching_ list and
 * queues the differences; forget() queues ends for a collider that leaves. Both finish in
 * dispatch(), which drains the queue and adds a beginning pair to touching_ just before telling
 * its objects. Everything relies on touching_ staying sorted by key() and on the earlier arrival
 * being side a.
 */
#include "engine/physics/detail/ContactTracker.h"

#include <algorithm>
#include <memory>
#include <tuple>

#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/GameObject.h"

namespace fw {
namespace {

// Tuples compare left to right, so pairs sort by a's arrival, then b's, with the collision entry
// before the trigger entry of the same two colliders.
auto key(const Collider* a, const Collider* b, bool trigger) {
    return std::make_tuple(a->arrival(), b->arrival(), trigger);
}

bool before(const Collider* a, const Collider* b) {
    return a->arrival() < b->arrival();
}

// The object of the body that carries c, when that is not c's own object.
GameObject* bodyObjectOf(const Collider& c) {
    RigidBody* rb = c.attachedRigidBody();
    // Null here keeps deliver() from telling the same object twice.
    if (!rb || &rb->gameObject() == &c.gameObject()) return nullptr;
    return &rb->gameObject();
}

void tell(GameObject& o, const ContactInfo& info, bool trigger, bool begin) {
    // By index: a handler may add components to the object.
    for (std::size_t i = 0; i < o.components().size(); ++i) {
        // The shared pointer keeps the component alive if its own handler removes it from the
        // object.
        std::shared_ptr<Component> c = o.components()[i];
        // Tested anew for every component, since an earlier handler may have stopped this one or
        // deactivated the object.
        if (!c->isRunning() || !o.activeInHierarchy()) continue;
        if (trigger)
            begin ? c->onTriggerEnter(info) : c->onTriggerLeave(info);
        else
            begin ? c->onCollisionBegin(info) : c->onCollisionEnd(info);
    }
}

} // namespace

void ContactTracker::update(std::vector<ContactPair>& found) {
    for (ContactPair& p : found)
        if (before(p.b, p.a)) {
            // Normal and relative velocity depend on which side is a, so swapping the sides flips
            // both: (0, 1, 0) becomes (0, -1, 0).
            std::swap(p.a, p.b);
            p.normal = -p.normal;
            p.relativeVelocity = -p.relativeVelocity;
        }
    std::sort(found.begin(), found.end(), [](const ContactPair& x, const ContactPair& y) {
        if (key(x.a, x.b, x.trigger) != key(y.a, y.b, y.trigger))
            return key(x.a, x.b, x.trigger) < key(y.a, y.b, y.trigger);
        return x.close > y.close; // the close report of a pair first
    });
    // One entry per pair.
    std::size_t n = 0;
    // Compacts in place, which works because n never passes k. Sorted keys A, A, B leave A, B and
    // n = 2; what lies beyond n is leftover that the merge must not read.
    for (std::size_t k = 0; k < found.size(); ++k)
        if (n == 0 || key(found[k].a, found[k].b, found[k].trigger) !=
                          key(found[n - 1].a, found[n - 1].b, found[n - 1].trigger))
            found[n++] = found[k];

    // Merge the sorted lists: tracked only ends, found only begins, both stay.
    std::size_t i = 0, j = 0, kept = 0;
    // With 1-2 and 1-3 tracked, and 1-3 and 2-3 found, 1-2 ends, 1-3 stays and 2-3 begins if it is
    // close.
    while (i < touching_.size() || j < n) {
        const bool takeOld =
            j == n || (i < touching_.size() && key(touching_[i].a, touching_[i].b, touching_[i].trigger) <
                                                   key(found[j].a, found[j].b, found[j].trigger));
        const bool takeNew = !takeOld && (i == touching_.size() ||
                                          key(found[j].a, found[j].b, found[j].trigger) <
                                              key(touching_[i].a, touching_[i].b, touching_[i].trigger));
        if (takeOld) {
            queue_.push_back(Event{touching_[i], false});
            ++i;
        } else if (takeNew) {
            const ContactPair& p = found[j];
            // Only a close report starts a pair, but any report keeps a tracked one, so a pair
            // hovering near the limit does not flicker between begin and end. The body objects are
            // looked up now and stored with the pair, so its end goes to the same objects as its
            // begin.
            if (p.close)
                queue_.push_back(Event{Tracked{p.a, p.b, p.trigger, bodyObjectOf(*p.a), bodyObjectOf(*p.b)},
                                       true, p.point, p.normal, p.relativeVelocity});
            ++j;
        } else {
            // Survivors slide down over ended pairs and keep their order; the test avoids moving
            // an entry onto itself.
            if (kept != i) touching_[kept] = std::move(touching_[i]);
            ++kept;
            ++i;
            ++j;
        }
    }
    touching_.erase(touching_.begin() + static_cast<std::ptrdiff_t>(kept), touching_.end());
    dispatch();
}

void ContactTracker::forget(const Collider& c) {
    // One pass: a scene unloading thousands of touching colliders must not pay per pair removed.
    const auto ofC = [&c](const Tracked& t) { return t.a == &c || t.b == &c; };
    // The ends are queued as copies before the pairs are erased.
    for (const Tracked& t : touching_)
        if (ofC(t)) queue_.push_back(Event{t, false});
    std::erase_if(touching_, ofC);
    // Must come before dispatch(), which uses this list to drop begins still queued for the
    // collider.
    gone_.push_back(&c);
    dispatch();
}

bool ContactTracker::touching(const Collider& a, const Collider& b) const {
    // Puts the arguments into the stored order, so callers may pass them either way round.
    const Collider* lo = before(&b, &a) ? &b : &a;
    const Collider* hi = lo == &a ? &b : &a;
    for (bool trigger : {false, true}) {
        auto it =
            std::lower_bound(touching_.begin(), touching_.end(), key(lo, hi, trigger),
                             [](const Tracked& t, const auto& k) { return key(t.a, t.b, t.trigger) < k; });
        // lower_bound gives the first entry not below the key, which may be another pair, so the
        // match is checked.
        if (it != touching_.end() && it->a == lo && it->b == hi && it->trigger == trigger) return true;
    }
    return false;
}

bool ContactTracker::gone(const Collider* c) const {
    return std::find(gone_.begin(), gone_.end(), c) != gone_.end();
}

void ContactTracker::dispatch() {
    // A handler can cause forget() to run in the middle of a dispatch; returning here keeps
    // notices in queue order instead of nesting them.
    if (dispatching_) return; // the running dispatch reaches the new entries
    dispatching_ = true;
    for (std::size_t k = 0; k < queue_.size(); ++k) {
        Event e = queue_[k]; // a copy: handlers may grow the queue
        if (e.begin) {
            // Only begins are dropped for a departed collider; ends still go out, so whoever heard
            // the begin hears the end.
            if (gone(e.pair.a) || gone(e.pair.b)) continue;
            auto at = std::lower_bound(touching_.begin(), touching_.end(), e.pair,
                                       [](const Tracked& x, const Tracked& y) {
                                           return key(x.a, x.b, x.trigger) < key(y.a, y.b, y.trigger);
                                       });
            // Inserted before delivery, so a handler asking touching() already gets true, and a
            // forget() from within it finds the pair and queues its end.
            touching_.insert(at, e.pair);
        }
        deliver(e);
    }
    queue_.clear();
    // Kept until the queue is drained, as any later begin in it could name one of these colliders.
    gone_.clear();
    dispatching_ = false;
}

void ContactTracker::deliver(const Event& e) {
    Collider& a = *e.pair.a;
    Collider& b = *e.pair.b;
    const ContactInfo forA{&b, &b.gameObject(), e.point, e.normal, e.relativeVelocity};
    // Side b gets the mirrored view: the other collider is a, and the directions are negated.
    const ContactInfo forB{&a, &a.gameObject(), e.point, -e.normal, -e.relativeVelocity};
    tell(a.gameObject(), forA, e.pair.trigger, e.begin);
    if (GameObject* o = e.pair.bodyA.get()) tell(*o, forA, e.pair.trigger, e.begin);
    tell(b.gameObject(), forB, e.pair.trigger, e.begin);
    if (GameObject* o = e.pair.bodyB.get()) tell(*o, forB, e.pair.trigger, e.begin);
}

} // namespace fw
