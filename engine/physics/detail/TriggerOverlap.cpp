/*
 * Measures the gaps between triggers and what they meet, and limits what a dispatch takes on. For
 * a broadphase pair, nearCallback either passes two solid objects to Bullet's usual contact
 * handling or sends a pair with a trigger to nearParts, which splits both objects into convex
 * parts, discards parts with distant bounds and runs convexGap on the rest. The results gather in
 * triggerParts_ and last until the next dispatch.
 */
#include "engine/physics/detail/TriggerOverlap.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

namespace fw::physics_detail {

// Two spheres of radius 0.5 with centres 1.2 apart give 1.2 - 0.5 - 0.5 = 0.2. Once the cores
// overlap, the result depends on the margins alone and is no measure of depth.
float convexGap(const btConvexShape& a, const btTransform& poseA, const btConvexShape& b,
                const btTransform& poseB) {
    btGjkEpaSolver2::sResults r;
    // GJK runs on the shapes without their margins (a sphere is its centre, a capsule its
    // segment); the margins are taken off the gap it finds.
    if (btGjkEpaSolver2::Distance(&a, poseA, &b, poseB, poseB.getOrigin() - poseA.getOrigin(), r))
        return r.distance - a.getMargin() - b.getMargin();
    // The cores overlap, or GJK gave up, which it does only where the shapes all but touch.
    return -a.getMargin() - b.getMargin();
}

namespace {

struct Part {
    const btConvexShape* shape = nullptr;
    btTransform pose;
    int index = -1;
};

// The convex parts of an object: the children of a compound, or its own shape.
void partsOf(const btCollisionObject& o, std::vector<Part>& out) {
    out.clear();
    const btCollisionShape* s = o.getCollisionShape();
    if (s->isCompound()) {
        const auto* c = static_cast<const btCompoundShape*>(s);
        for (int i = 0; i < c->getNumChildShapes(); ++i)
            if (c->getChildShape(i)->isConvex())
                out.push_back({static_cast<const btConvexShape*>(c->getChildShape(i)),
                               o.getWorldTransform() * c->getChildTransform(i), i});
    } else if (s->isConvex()) {
        out.push_back({static_cast<const btConvexShape*>(s), o.getWorldTransform(), -1});
    }
}

// A cheap test to spare GJK. Growing one box by the whole reach is enough: bounds 0.015 apart
// still meet at a reach of 0.02.
bool boundsMeet(const Part& p, const Part& q, float reach) {
    btVector3 lo0, hi0, lo1, hi1;
    p.shape->getAabb(p.pose, lo0, hi0);
    q.shape->getAabb(q.pose, lo1, hi1);
    const btVector3 r(reach, reach, reach);
    return TestAabbAgainstAabb2(lo0 - r, hi0 + r, lo1, hi1);
}

} // namespace

void nearParts(const btCollisionObject& a, const btCollisionObject& b, float reach,
               std::vector<PartGap>& out) {
    // Kept between calls to reuse their memory; partsOf empties them first.
    thread_local std::vector<Part> partsA, partsB;
    partsOf(a, partsA);
    partsOf(b, partsB);
    for (const Part& p : partsA)
        for (const Part& q : partsB) {
            if (!boundsMeet(p, q, reach)) continue;
            const float gap = convexGap(*p.shape, p.pose, *q.shape, q.pose);
            if (gap <= reach) out.push_back({&a, p.index, &b, q.index, gap});
        }
}

TriggerDispatcher::TriggerDispatcher(btCollisionConfiguration* config, float reach, std::size_t most)
    : btCollisionDispatcher(config), reach_(reach), most_(most) {
    setNearCallback(&TriggerDispatcher::nearCallback);
}

void TriggerDispatcher::dispatchAllCollisionPairs(btOverlappingPairCache* pairs, const btDispatcherInfo& info,
                                                  btDispatcher* dispatcher) {
    // nearParts only appends, so the last dispatch's parts must go first. leftAlone_ is not reset
    // here: it stays set until takeLeftAlone reads it.
    triggerParts_.clear();
    btCollisionDispatcher::dispatchAllCollisionPairs(pairs, info, dispatcher);
}

void TriggerDispatcher::nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                                     const btDispatcherInfo& info) {
    const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    auto& self = static_cast<TriggerDispatcher&>(dispatcher);
    if (a->hasContactResponse() && b->hasContactResponse()) {
        // A pair that already has its algorithm goes on past the limit, so bodies in contact do
        // not lose it when the count is full.
        if (!pair.m_algorithm && static_cast<std::size_t>(dispatcher.getNumManifolds()) >= self.most_) {
            self.leftAlone_ = true;
            return;
        }
        btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
        return;
    }
    if (!dispatcher.needsCollision(a, b)) return;
    // Checked before the pair is measured, so compounds can carry the list past the limit: at
    // most_ - 1, a pair with three near parts ends at most_ + 2.
    if (self.triggerParts_.size() >= self.most_) {
        self.leftAlone_ = true;
        return;
    }
    nearParts(*a, *b, self.reach_, self.triggerParts_);
}

} // namespace fw::physics_detail
