/*
 * Checks the bounds, repeatability and spread of Random's draws. The same seed and the same calls
 * in the same order give the same results, and state() with setState() carries a position in the
 * sequence from one generator to another. The tests use fixed seeds, so their statistical limits
 * give the same verdict on each run.
 */
#include "engine/app/Random.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <vector>

namespace fw {
namespace {

TEST(Random, IntegerRangeExcludesTheUpperBoundAndReachesTheLower) {
    struct Case {
        int min, max;
    };
    // The widest of these ranges hold 5 values (-3 to 1, and -10 to -6), so the chance that 5000
    // draws miss one is negligible.
    for (const Case c : {Case{0, 3}, Case{-3, 2}, Case{7, 8}, Case{-10, -5}}) {
        Random r(1);
        std::set<int> seen;
        for (int i = 0; i < 5000; ++i) {
            const int v = r.range(c.min, c.max);
            ASSERT_GE(v, c.min) << c.min << ".." << c.max;
            ASSERT_LT(v, c.max) << c.min << ".." << c.max;
            seen.insert(v);
        }
        EXPECT_EQ(seen.size(), static_cast<std::size_t>(c.max - c.min)) << "every value comes up";
    }
}

TEST(Random, EmptyOrReversedIntegerRangeGivesTheMinimum) {
    Random r(3);
    EXPECT_EQ(r.range(5, 5), 5);
    EXPECT_EQ(r.range(5, 2), 5);
}

TEST(Random, IntegerRangeSpanningAllIntsStaysInside) {
    Random r(9);
    bool negative = false, positive = false;
    for (int i = 0; i < 1000; ++i) {
        // INT_MAX - INT_MIN is 2^32 - 1, too large for an int, so the span cannot be worked out in
        // int arithmetic.
        const int v = r.range(INT_MIN, INT_MAX);
        ASSERT_LT(v, INT_MAX);
        negative |= v < 0;
        positive |= v > 0;
    }
    EXPECT_TRUE(negative && positive);
}

TEST(Random, FloatRangeStaysWithinBothBoundsAndFillsThem) {
    Random r(2);
    float lo = 1e9f, hi = -1e9f;
    for (int i = 0; i < 20000; ++i) {
        const float v = r.range(0.8f, 0.9f);
        ASSERT_GE(v, 0.8f);
        ASSERT_LE(v, 0.9f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    EXPECT_LT(lo, 0.8001f);
    EXPECT_GT(hi, 0.8999f);
    EXPECT_EQ(r.range(2.5f, 2.5f), 2.5f);
    // Reversed float bounds still give a value between the two, where the integer range falls back
    // to its first argument.
    const float reversed = r.range(1.0f, -1.0f);
    EXPECT_TRUE(reversed >= -1.0f && reversed <= 1.0f);
}

TEST(Random, SameSeedRepeatsTheSequenceAndReseedingRestartsIt) {
    // Mixes five kinds of draw, so one that ignored the seed would show up as a difference between
    // a and b.
    auto draw = [](Random& r) {
        std::vector<float> out;
        for (int i = 0; i < 20; ++i) {
            out.push_back(static_cast<float>(r.range(0, 1000)));
            out.push_back(r.range(-5.0f, 5.0f));
            out.push_back(r.value());
            out.push_back(r.insideUnitSphere().z);
            out.push_back(r.insideUnitCircle().x);
        }
        return out;
    };
    Random a(42), b(42), c(43);
    const auto first = draw(a);
    EXPECT_EQ(first, draw(b));
    EXPECT_NE(first, draw(c));
    a.seed(42);
    EXPECT_EQ(first, draw(a));
}

// Uniform in the volume: a fraction 1 − 0.9^d of the points lies beyond radius 0.9.
// A kept ride's playback starts where the run's sequence stood when the ride began.
TEST(Random, AStateTakenGoesBackToTheSameSequenceAndBadTextChangesNothing) {
    Random r(7);
    for (int i = 0; i < 1000; ++i)
        r.value();
    const std::string at = r.state();
    std::vector<int> first;
    for (int i = 0; i < 50; ++i)
        first.push_back(r.range(0, 1000));
    Random other(99);
    ASSERT_TRUE(other.setState(at));
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(other.range(0, 1000), first[i]) << i;

    const std::string before = other.state();
    // "1 2 3" begins like numbers but is no full state. A refused text must leave the sequence
    // where it was.
    for (const char* bad : {"", "not a state", "1 2 3"})
        EXPECT_FALSE(other.setState(bad)) << bad;
    EXPECT_EQ(other.state(), before);
}

TEST(Random, PointsInsideTheUnitBallAreSpreadThroughTheVolume) {
    Random r(5);
    const int n = 20000;
    int outerSphere = 0, outerCircle = 0;
    Vec3 sphereSum(0);
    for (int i = 0; i < n; ++i) {
        const Vec3 p = r.insideUnitSphere();
        const Vec2 q = r.insideUnitCircle();
        ASSERT_LE(glm::length(p), 1.0f + 1e-6f);
        ASSERT_LE(glm::length(q), 1.0f + 1e-6f);
        outerSphere += glm::length(p) > 0.9f;
        outerCircle += glm::length(q) > 0.9f;
        sphereSum += p;
    }
    // Of 20000 points, about 5420 should lie in the sphere's outer shell and 3800 in the circle's
    // outer ring. Drawing the radius uniformly would put only 2000 in each.
    EXPECT_NEAR(outerSphere / double(n), 1 - 0.729, 0.02);
    EXPECT_NEAR(outerCircle / double(n), 1 - 0.81, 0.02);
    EXPECT_LT(glm::length(sphereSum / float(n)), 0.03f) << "centred on the origin";
}

} // namespace
} // namespace fw
