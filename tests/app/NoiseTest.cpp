#include "engine/app/Noise.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace fw {
namespace {

TEST(PerlinNoise, StaysWithinZeroToOneAndUsesTheRange) {
    float lo = 1, hi = 0;
    for (float y = -40.0f; y < 40.0f; y += 0.173f)
        for (float x = -40.0f; x < 40.0f; x += 0.191f) {
            const float n = perlinNoise(x, y);
            ASSERT_GE(n, 0.0f) << x << "," << y;
            ASSERT_LE(n, 1.0f) << x << "," << y;
            lo = std::min(lo, n);
            hi = std::max(hi, n);
        }
    EXPECT_LT(lo, 0.2f);
    EXPECT_GT(hi, 0.8f);
}

TEST(PerlinNoise, IsContinuous) {
    const float h = 1e-3f;
    for (float y = -5.0f; y < 5.0f; y += 0.37f)
        for (float x = -5.0f; x < 5.0f; x += 0.29f) {
            const float n = perlinNoise(x, y);
            // The gradients are at most √2 long, so a step of h changes the value by a few h.
            ASSERT_NEAR(perlinNoise(x + h, y), n, 4 * h) << x << "," << y;
            ASSERT_NEAR(perlinNoise(x, y + h), n, 4 * h) << x << "," << y;
        }
    // Across whole coordinates too, where the lattice cells meet.
    for (float c = -3.0f; c <= 3.0f; c += 1.0f)
        EXPECT_NEAR(perlinNoise(c - h, 0.3f), perlinNoise(c + h, 0.3f), 8 * h);
}

TEST(PerlinNoise, IsDeterministicAndHalfAtLatticePoints) {
    EXPECT_EQ(perlinNoise(1.234f, -5.678f), perlinNoise(1.234f, -5.678f));
    EXPECT_FLOAT_EQ(perlinNoise(3.0f, -7.0f), 0.5f);
    EXPECT_NE(perlinNoise(0.5f, 0.5f), perlinNoise(1.5f, 0.5f));
}

// The rider's wobble and the bobbing decorators sample along x = 0.
TEST(PerlinNoise, VariesAlongTheLineXZero) {
    float lo = 1, hi = 0;
    for (float t = 0; t < 20; t += 0.05f) {
        lo = std::min(lo, perlinNoise(0, t));
        hi = std::max(hi, perlinNoise(0, t));
    }
    EXPECT_GT(hi - lo, 0.3f);
}

TEST(PerlinNoise, HugeAndNonFiniteCoordinatesStayInRange) {
    for (float v : {1e9f, -1e9f, 3e38f, INFINITY, -INFINITY, NAN}) {
        const float n = perlinNoise(v, 0.25f);
        EXPECT_TRUE(n >= 0.0f && n <= 1.0f) << v;
    }
}

} // namespace
} // namespace fw
