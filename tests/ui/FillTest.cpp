// The filled part of an image for each fill method, origin and direction.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/ui/UiImage.h"

using fw::FillMethod;
using fw::Vec2;

namespace {

// Checks the triangles an image produces for a partial fill, taken in a unit square with (0, 0) at
// the bottom left. Each case sets the four fill fields on an image, asks for its triangles, and
// compares their total area and a few sample points with what is expected. The area shows how much
// is filled, while the points show which side the fill is on.
float cross(Vec2 a, Vec2 b) {
    return a.x * b.y - a.y * b.x;
}

// Reads the list three vertices at a time. A point is inside a triangle when it lies on the same
// side of all three edges; both signs are accepted, so the winding does not matter, and a point on
// an edge counts as covered.
bool covers(const std::vector<Vec2>& tris, Vec2 p) {
    for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
        const Vec2 a = tris[i], b = tris[i + 1], c = tris[i + 2];
        const float d1 = cross(b - a, p - a), d2 = cross(c - b, p - b), d3 = cross(a - c, p - c);
        if ((d1 >= 0 && d2 >= 0 && d3 >= 0) || (d1 <= 0 && d2 <= 0 && d3 <= 0)) return true;
    }
    return false;
}

// Sums the areas without regard to winding. Overlapping triangles are counted twice, so a fill
// that covers a part more than once gives too large a sum.
float area(const std::vector<Vec2>& tris) {
    float sum = 0;
    for (std::size_t i = 0; i + 2 < tris.size(); i += 3)
        sum += std::abs(cross(tris[i + 1] - tris[i], tris[i + 2] - tris[i])) / 2;
    return sum;
}

TEST(ImageFill, CoversTheRightPartOfTheRectangle) {
    struct Case {
        const char* what;
        FillMethod method;
        // The starting edge, numbered per method: 0 left and 1 right for Horizontal, 0 bottom and
        // 1 top for Vertical, and 0 bottom, 1 right, 2 top, 3 left for Radial360.
        int origin;
        float amount;
        bool clockwise;
        float area;
        std::vector<Vec2> inside, outside;
    };
    // Radial amounts are multiples of an eighth turn, for which the swept share of the square
    // equals the amount. An eighth anticlockwise from the right is the triangle (0.5, 0.5), (1,
    // 0.5), (1, 1) with area 0.125: it holds (0.9, 0.6) but not (0.6, 0.9). None ignores the
    // amount, and 1.5 fills no more than 1 does.
    const std::vector<Case> cases{
        {"none", FillMethod::None, 0, 0.2f, true, 1, {{0.01f, 0.01f}, {0.99f, 0.99f}}, {}},
        {"from the left",
         FillMethod::Horizontal,
         0,
         0.3f,
         true,
         0.3f,
         {{0.1f, 0.5f}, {0.29f, 0.9f}},
         {{0.31f, 0.5f}}},
        {"from the right", FillMethod::Horizontal, 1, 0.3f, true, 0.3f, {{0.9f, 0.5f}}, {{0.6f, 0.5f}}},
        {"over-full", FillMethod::Horizontal, 0, 1.5f, true, 1, {{0.99f, 0.5f}}, {}},
        {"from the bottom", FillMethod::Vertical, 0, 0.5f, true, 0.5f, {{0.5f, 0.2f}}, {{0.5f, 0.7f}}},
        {"from the top", FillMethod::Vertical, 1, 0.25f, true, 0.25f, {{0.5f, 0.9f}}, {{0.5f, 0.7f}}},
        {"radial half, clockwise from the bottom",
         FillMethod::Radial360,
         0,
         0.5f,
         true,
         0.5f,
         {{0.2f, 0.5f}, {0.4f, 0.1f}, {0.4f, 0.9f}},
         {{0.8f, 0.5f}, {0.6f, 0.1f}}},
        {"radial half, anticlockwise from the bottom",
         FillMethod::Radial360,
         0,
         0.5f,
         false,
         0.5f,
         {{0.8f, 0.5f}},
         {{0.2f, 0.5f}}},
        {"radial quarter, clockwise from the top",
         FillMethod::Radial360,
         2,
         0.25f,
         true,
         0.25f,
         {{0.8f, 0.8f}},
         {{0.2f, 0.8f}, {0.8f, 0.2f}}},
        {"radial eighth, anticlockwise from the right",
         FillMethod::Radial360,
         1,
         0.125f,
         false,
         0.125f,
         {{0.9f, 0.6f}},
         {{0.6f, 0.9f}, {0.9f, 0.4f}}},
        {"radial three quarters, clockwise from the left",
         FillMethod::Radial360,
         3,
         0.75f,
         true,
         0.75f,
         {{0.8f, 0.2f}, {0.2f, 0.8f}, {0.8f, 0.8f}},
         {{0.2f, 0.2f}}},
        {"radial full", FillMethod::Radial360, 0, 1, true, 1, {{0.1f, 0.1f}, {0.9f, 0.1f}}, {}},
        {"radial empty", FillMethod::Radial360, 0, 0, true, 0, {}, {{0.5f, 0.1f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto img = std::make_shared<fw::UiImage>();
        img->fillMethod = c.method;
        img->fillOrigin = c.origin;
        img->fillAmount = c.amount;
        img->fillClockwise = c.clockwise;
        const auto tris = img->fillTriangles();
        EXPECT_NEAR(area(tris), c.area, 1e-5f);
        for (Vec2 p : c.inside)
            EXPECT_TRUE(covers(tris, p)) << p.x << "," << p.y;
        for (Vec2 p : c.outside)
            EXPECT_FALSE(covers(tris, p)) << p.x << "," << p.y;
    }
}

} // namespace
