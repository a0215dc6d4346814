// The Euler convention (z, then x, then y) and the numbers shown to the player.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "engine/math/Math.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"

namespace {

TEST(MathTest, EulerAnglesApplyZThenXThenY) {
    const fw::Vec3 cases[] = {{0, 0, 0},    {30, 0, 0},   {0, 90, 0},    {0, 0, 45},
                              {10, 20, 30}, {-30, 90, 0}, {350, 181, 12}};
    for (const auto& e : cases) {
        fw::Quat expected = fw::quatAngleAxis(e.y, {0, 1, 0}) * fw::quatAngleAxis(e.x, {1, 0, 0}) *
                            fw::quatAngleAxis(e.z, {0, 0, 1});
        fw::Quat q = fw::quatFromEuler(e);
        EXPECT_NEAR(std::abs(glm::dot(q, expected)), 1.0f, 1e-6f) << e.x << " " << e.y << " " << e.z;
        // Read back in [0, 360) and rebuilt, the same rotation.
        fw::Vec3 back = fw::eulerFromQuat(q);
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
        }
        EXPECT_NEAR(std::abs(glm::dot(fw::quatFromEuler(back), q)), 1.0f, 1e-5f);
    }
    // Yaw 90 turns the forward axis (+z) onto the track's direction (+x).
    fw::Vec3 f = fw::quatFromEuler({0, 90, 0}) * fw::Vec3(0, 0, 1);
    EXPECT_NEAR(f.x, 1, 1e-6f);
    EXPECT_NEAR(f.z, 0, 1e-6f);
}

TEST(MathTest, NumbersShownToThePlayerRoundTiesToEvenAndKeepTwoDecimals) {
    struct Case {
        float v;
        int rounded;
        const char* f2;
    } cases[] = {{12.5f, 12, "12.50"},    {13.5f, 14, "13.50"},   {-2.5f, -2, "-2.50"},
                 {250.6f, 251, "250.60"}, {66.178f, 66, "66.18"}, {1.0f, 1, "1.00"}};
    for (const auto& c : cases) {
        EXPECT_EQ(fw::roundToEven(c.v), c.rounded) << c.v;
        EXPECT_EQ(fw::formatF2(c.v), c.f2) << c.v;
    }
}

TEST(MathTest, SumsAndRoundingHoldAtTheEndsOfTheIntRange) {
    EXPECT_EQ(fw::saturatingAdd(INT32_MAX, 1), INT32_MAX);
    EXPECT_EQ(fw::saturatingAdd(INT32_MAX, INT32_MAX), INT32_MAX);
    EXPECT_EQ(fw::saturatingAdd(INT32_MIN, -5), INT32_MIN);
    EXPECT_EQ(fw::saturatingAdd(100, -250), -150);
    EXPECT_EQ(fw::roundToEven(1e20f), INT32_MAX);
    EXPECT_EQ(fw::roundToEven(-1e20f), INT32_MIN);
    EXPECT_EQ(fw::roundToEven(std::nanf("")), 0);
}

TEST(MathTest, AngleHelpersGoTheShortWayRound) {
    EXPECT_FLOAT_EQ(fw::deltaAngle(350, 10), 20);
    EXPECT_FLOAT_EQ(fw::lerpAngle(350, 10, 0.5f), 360);
    EXPECT_FLOAT_EQ(fw::lerp(0, 10, 2), 10); // fraction clamped
}

// A turn in own axes follows the current rotation; a turn in world axes comes before it, under
// any parent. Checked against the rotations multiplied out, for single-axis and mixed turns.
TEST(MathTest, TurnsInOwnAndWorldAxesUnderATurnedParent) {
    fw::Runtime rt;
    auto& parent = rt.createObject("Parent");
    parent.transform().setEulerAngles({10, 30, 5});
    auto& child = rt.createObject("Child", &parent.transform());
    const fw::Vec3 turns[] = {{0, 45, 0}, {90, 0, 0}, {0, 0, -30}, {12, -70, 33}, {0, 0, 0}};
    for (fw::Space space : {fw::Space::Self, fw::Space::World}) {
        for (const fw::Vec3& t : turns) {
            SCOPED_TRACE(testing::Message() << (space == fw::Space::Self ? "self " : "world ") << t.x << ","
                                            << t.y << "," << t.z);
            child.transform().setLocalEulerAngles({20, 40, 60});
            const fw::Quat before = child.transform().rotation();
            const fw::Quat q = fw::quatFromEuler(t);
            child.transform().rotate(t, space);
            const fw::Quat want = space == fw::Space::Self ? before * q : q * before;
            const fw::Quat got = child.transform().rotation();
            EXPECT_NEAR(std::abs(glm::dot(got, want)), 1.0f, 1e-5f);
        }
    }
    const fw::Quat a = fw::quatFromEuler({0, 90, 0}),
                   b = glm::angleAxis(glm::radians(90.0f), fw::Vec3(0, 1, 0));
    EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-6f) << "a single-axis turn is a plain axis turn";
}

// A move in world axes moves the world position by just that, a move in own axes by it turned
// with the object, under parents that are moved, turned and scaled unevenly.
TEST(MathTest, MovesInWorldAndOwnAxesUnderMovedTurnedAndScaledParents) {
    fw::Runtime rt;
    auto& top = rt.createObject("Top");
    top.transform().setPosition({5, -2, 7});
    top.transform().setEulerAngles({0, 30, 0});
    top.transform().setLocalScale({2, 1, 0.5f});
    auto& middle = rt.createObject("Middle", &top.transform());
    middle.transform().setLocalPosition({1, 2, 3});
    middle.transform().setLocalEulerAngles({15, 0, 40});
    middle.transform().setLocalScale({1, 0.5f, 3});
    auto& child = rt.createObject("Child", &middle.transform());
    child.transform().setLocalEulerAngles({0, 70, 10});
    const fw::Vec3 moves[] = {{1, 0, 0}, {0, -0.25f, 0}, {3, 4, -5}};
    for (fw::Space space : {fw::Space::World, fw::Space::Self}) {
        for (const fw::Vec3& d : moves) {
            SCOPED_TRACE(testing::Message() << (space == fw::Space::World ? "world " : "self ") << d.x << ","
                                            << d.y << "," << d.z);
            const fw::Vec3 before = child.transform().position();
            const fw::Vec3 want = before + (space == fw::Space::World ? d : child.transform().rotation() * d);
            child.transform().translate(d, space);
            const fw::Vec3 got = child.transform().position();
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR(got[i], want[i], 1e-4f);
        }
    }
}

} // namespace
