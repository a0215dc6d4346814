#pragma once
// Whether a trigger overlaps what it meets. A trigger only needs a yes or no, and GJK alone gives
// the gap between two convex shapes; Bullet's contact pipeline would also work out how deep they
// sink into each other (EPA) at every step that a body rests inside one.
#include <cstddef>
#include <utility>
#include <vector>

#include <btBulletDynamicsCommon.h>

namespace fw::physics_detail {

/// The gap between two convex shapes, margins included; zero or less where they overlap.
float convexGap(const btConvexShape& a, const btTransform& poseA, const btConvexShape& b,
                const btTransform& poseB);

/// A shape part of one collision object against a part of another, and the gap between them. A
/// part is a compound's child (its index) or the object's whole shape (-1).
struct PartGap {
    const btCollisionObject* a = nullptr;
    int partA = -1;
    const btCollisionObject* b = nullptr;
    int partB = -1;
    float gap = 0;
};

/// Appends every pair of parts of a and b whose gap is at most reach.
void nearParts(const btCollisionObject& a, const btCollisionObject& b, float reach,
               std::vector<PartGap>& out);

/// The dispatcher of a world whose pairs with a trigger (an object without contact response) are
/// only measured: they get no contact manifold, and `triggerParts` holds what the last dispatch
/// found within reach. With `most` manifolds (or trigger parts) made, a pair that has none yet
/// is left alone: a pair of bodies makes as many manifolds as their parts make pairs.
class TriggerDispatcher final : public btCollisionDispatcher {
  public:
    TriggerDispatcher(btCollisionConfiguration* config, float reach, std::size_t most);
    void dispatchAllCollisionPairs(btOverlappingPairCache* pairs, const btDispatcherInfo& info,
                                   btDispatcher* dispatcher) override;
    const std::vector<PartGap>& triggerParts() const { return triggerParts_; }
    /// A pair was left alone since the last call.
    bool takeLeftAlone() { return std::exchange(leftAlone_, false); }

  private:
    static void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                             const btDispatcherInfo& info);

    float reach_;
    std::size_t most_;
    bool leftAlone_ = false;
    std::vector<PartGap> triggerParts_;
};

} // namespace fw::physics_detail
