// The gap a trigger measures between convex shapes, and the parts of a compound it meets.
#include <gtest/gtest.h>

#include <memory>

#include "engine/physics/detail/TriggerOverlap.h"

namespace {

using fw::physics_detail::convexGap;
using fw::physics_detail::nearParts;
using fw::physics_detail::PartGap;

// The turn about z is given in degrees and converted, since btQuaternion takes radians: 45 becomes
// about 0.785.
btTransform at(float x, float y, float z, float turnZDegrees = 0) {
    btTransform t;
    t.setIdentity();
    t.setOrigin(btVector3(x, y, z));
    t.setRotation(btQuaternion(btVector3(0, 0, 1), turnZDegrees * SIMD_PI / 180));
    return t;
}

// Shares ownership of both shapes, so those built inline in the table stay alive while convexGap
// works on references to them.
struct GapCase {
    const char* name;
    std::shared_ptr<btConvexShape> a;
    btTransform poseA;
    std::shared_ptr<btConvexShape> b;
    btTransform poseB;
    float gap; // below zero: only "overlapping" is asked for
};

TEST(ConvexGap, MeasuresTheSpaceBetweenShapesWithTheirMarginsAndSaysWhenTheyOverlap) {
    auto sphere = [](float r) { return std::make_shared<btSphereShape>(r); };
    auto box = [](float hx, float hy, float hz) {
        return std::make_shared<btBoxShape>(btVector3(hx, hy, hz));
    };
    auto capsule = [](float r, float h) { return std::make_shared<btCapsuleShape>(r, h); };
    // Each expected gap is the centre distance less both reaches: spheres 3 - 1 - 0.5 = 1.5,
    // capsule beside box 1.5 - 0.25 - 1 = 0.25. The turned box reaches 0.96 * 1.41421 + 0.04,
    // about 1.398, towards its neighbour, which leaves about 0.102.
    const GapCase cases[] = {
        {"spheres apart", sphere(1), at(0, 0, 0), sphere(0.5f), at(3, 0, 0), 1.5f},
        {"sphere over a box", sphere(0.5f), at(0, 2, 0), box(2, 1, 2), at(0, 0, 0), 0.5f},
        {"capsule beside a box", capsule(0.25f, 1), at(1.5f, 0, 0), box(1, 1, 1), at(0, 0, 0), 0.25f},
        {"boxes just apart", box(1, 1, 1), at(0, 0, 0), box(1, 1, 1), at(2.01f, 0, 0), 0.01f},
        // A box's corners are rounded by its margin (0.04).
        {"turned box corner near a box", box(1, 1, 1), at(0, 0, 0, 45), box(1, 1, 1), at(2.5f, 0, 0),
         2.5f - (0.96f * 1.41421f + 0.04f) - 1},
        {"sphere inside a tall thin box", sphere(0.3f), at(0, 1, 0), box(0.3f, 3.5f, 2.2f), at(0, 1.5f, 0),
         -1},
        {"capsule through a box", capsule(0.25f, 1), at(0, 1.35f, 0), box(0.3f, 3.5f, 2.2f),
         at(0.1f, 1.5f, 0), -1},
        {"boxes crossing", box(0.15f, 0.25f, 0.75f), at(0, 0.6f, 0), box(0.3f, 3.5f, 2.2f), at(0, 1.5f, 0),
         -1},
    };
    for (const GapCase& c : cases) {
        SCOPED_TRACE(c.name);
        const float gap = convexGap(*c.a, c.poseA, *c.b, c.poseB);
        // An overlap may come back as zero or as any negative depth; the -1 in the table is only a
        // marker.
        if (c.gap < 0)
            EXPECT_LE(gap, 0);
        else
            EXPECT_NEAR(gap, c.gap, 2e-3f);
        // Holds for overlapping pairs too, so the depth reported there must also agree within 2e-3
        // when the shapes are swapped.
        EXPECT_NEAR(convexGap(*c.b, c.poseB, *c.a, c.poseA), gap, 2e-3f) << "either way round";
    }
}

TEST(NearParts, FindsEachChildOfACompoundWithinReachAndNoOther) {
    // A rider-like body: a frame box low, a capsule high, and a far box; a thin trigger wall.
    btBoxShape frame(btVector3(0.15f, 0.25f, 0.75f)), far(btVector3(0.2f, 0.2f, 0.2f));
    // Bullet's capsule height runs between the centres of the two caps, so this one is 1 tall in
    // all and spans y 0.85 to 1.85 once placed.
    btCapsuleShape torso(0.25f, 0.5f);
    btCompoundShape body(false);
    // The order of these calls fixes the child indices checked below: frame 0, torso 1, far 2. The
    // compound keeps only pointers, so the shapes must outlive it.
    body.addChildShape(at(0, 0.6f, 0), &frame);
    body.addChildShape(at(0, 1.35f, 0), &torso);
    body.addChildShape(at(5, 0.5f, 0), &far);
    btCollisionObject rider;
    rider.setCollisionShape(&body);
    rider.setWorldTransform(at(0, 0, 0));
    btBoxShape wall(btVector3(0.3f, 3.5f, 2.2f));
    btCollisionObject trigger;
    trigger.setCollisionShape(&wall);
    // The wall now spans x -0.1 to 0.5, which cuts the frame and the torso, while the far box
    // starts at 4.8.
    trigger.setWorldTransform(at(0.2f, 1.5f, 0));

    std::vector<PartGap> found;
    nearParts(rider, trigger, 0.02f, found);
    ASSERT_EQ(found.size(), 2u);
    for (const PartGap& g : found) {
        EXPECT_EQ(g.a, &rider);
        EXPECT_EQ(g.b, &trigger);
        // -1 stands for an object whose shape is not a compound.
        EXPECT_EQ(g.partB, -1);
        EXPECT_LE(g.gap, 0);
    }
    EXPECT_EQ(found[0].partA, 0);
    EXPECT_EQ(found[1].partA, 1);

    found.clear();
    // The wall's face 3 cm, then 1 cm beside the capsule, the widest part.
    trigger.setWorldTransform(at(0.25f + 0.3f + 0.03f, 1.5f, 0));
    nearParts(rider, trigger, 0.02f, found);
    EXPECT_TRUE(found.empty()) << "beyond reach";
    // The wall's near face is at 0.26: 0.01 from the torso's side at 0.25, but 0.11 from the
    // frame's at 0.15, so only the torso is within 0.02.
    trigger.setWorldTransform(at(0.25f + 0.3f + 0.01f, 1.5f, 0));
    nearParts(rider, trigger, 0.02f, found);
    ASSERT_EQ(found.size(), 1u) << "within reach, not overlapping";
    EXPECT_EQ(found[0].partA, 1);
    EXPECT_NEAR(found[0].gap, 0.01f, 2e-3f);
}

} // namespace
