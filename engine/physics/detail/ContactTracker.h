#pragma once
// The pairs of colliders that touch, and the begin / end (enter / leave) notifications that keep
// every component's view of them balanced.
//
// After each step the world hands over the pairs it found touching; the tracker tells the new
// ones' components "begin" and the vanished ones' "end". A collider that leaves the world while
// touching gets its "end"s at once. Notifications raised while others are being delivered wait in
// a queue, so a handler never runs inside another. Every delivered begin gets exactly one end,
// sent to the same objects.
#include <cstddef>
#include <vector>

#include "engine/math/Math.h"
#include "engine/scene/Handles.h"

namespace fw {

class Collider;

/// A touching pair as one physics step found it.
struct ContactPair {
    Collider* a = nullptr;
    Collider* b = nullptr;
    bool trigger = false;
    bool close = false; // near enough to begin; a tracked pair stays regardless
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 1, 0};           // pointing towards a
    Vec3 relativeVelocity{0, 0, 0}; // b's velocity minus a's at the point
};

class ContactTracker {
  public:
    /// The pairs touching after a step (any order, duplicates allowed; the list is reordered).
    void update(std::vector<ContactPair>& touching);
    /// Ends every pair of a collider that leaves the world.
    void forget(const Collider& c);
    /// Number of pairs touching now.
    std::size_t size() const { return touching_.size(); }
    /// True when the two colliders touch now (as a collision or a trigger overlap).
    bool touching(const Collider& a, const Collider& b) const;

  private:
    struct Tracked {
        Collider* a = nullptr;
        Collider* b = nullptr;
        bool trigger = false;
        ObjectRef bodyA, bodyB; // the bodies' objects told along (other than a's, b's)
    };
    struct Event {
        Tracked pair;
        bool begin = false;
        Vec3 point{0, 0, 0}, normal{0, 1, 0}, relativeVelocity{0, 0, 0};
    };

    void dispatch();
    void deliver(const Event& e);
    bool gone(const Collider* c) const;

    std::vector<Tracked> touching_; // sorted by (a, b, trigger)
    std::vector<Event> queue_;
    std::vector<const Collider*> gone_; // left the world during this dispatch
    bool dispatching_ = false;
};

} // namespace fw
