// The 2D drawing's geometry and batching, checked without a graphics context.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/render/Draw2D.h"

using fw::Draw2D;
using fw::FillMode;
using fw::Vec2;

namespace {

// Records 2D drawing calls without a graphics context and examines what they leave behind:
// vertices, batches and the full-screen cover. Small helpers turn the vertex list into triangles,
// add up their area and test whether a point is covered, so a shape can be checked without fixing
// how it is cut up. The tests start with begin() for a 640 x 480 screen, draw, then read the
// recorded state; flush() and takeCover() are tried last because they empty it.
struct Tri {
    Vec2 a, b, c;
};

std::vector<Tri> triangles(const Draw2D& d) {
    std::vector<Tri> out;
    const auto& v = d.vertices();
    // Three vertices in a row make one triangle, with no index list. Adding 2 to i, rather than
    // subtracting it from the size, keeps an empty list from wrapping round to a huge unsigned
    // number.
    for (std::size_t i = 0; i + 2 < v.size(); i += 3)
        out.push_back({{v[i].x, v[i].y}, {v[i + 1].x, v[i + 1].y}, {v[i + 2].x, v[i + 2].y}});
    return out;
}

// Twice the signed area of the triangle the two vectors span; the sign tells on which side of a
// the vector b lies.
float cross(Vec2 a, Vec2 b) {
    return a.x * b.y - a.y * b.x;
}

// Absolute values make the winding irrelevant. Overlapping triangles count twice, so an area that
// matches also speaks against overlaps.
float area(const std::vector<Tri>& tris) {
    float sum = 0;
    for (const Tri& t : tris)
        sum += std::abs(cross(t.b - t.a, t.c - t.a)) / 2;
    return sum;
}

bool covers(const std::vector<Tri>& tris, Vec2 p) {
    for (const Tri& t : tris) {
        const float d1 = cross(t.b - t.a, p - t.a), d2 = cross(t.c - t.b, p - t.b),
                    d3 = cross(t.a - t.c, p - t.c);
        // The point is inside when it lies on the same side of all three edges. Both signs are
        // accepted because the winding is not fixed, and a point on an edge counts as covered.
        if ((d1 >= 0 && d2 >= 0 && d3 >= 0) || (d1 <= 0 && d2 <= 0 && d3 <= 0)) return true;
    }
    return false;
}

TEST(Draw2DFill, CoversThePartTheModeAsksFor) {
    struct Case {
        const char* what;
        FillMode mode;
        float amount;
        // What the number means depends on the mode. Horizontal: 0 left, 1 right. Vertical: 0
        // bottom, 1 top. Radial360: 0 bottom, 1 right, 2 top, 3 left.
        int origin;
        bool clockwise;
        float area;                        // of the 100 x 100 rectangle at (10, 20)
        std::vector<Vec2> inside, outside; // as fractions of the rectangle
    };
    // Simple ignores the amount: 0.3 still fills everything. A radial fill sweeps from the centre
    // out to the rectangle's edge, so the eighth from the right is the triangle between the
    // centre, the middle of the right side and the top right corner: 0.5 * 0.5 / 2 = 0.125.
    const std::vector<Case> cases{
        {"simple", FillMode::Simple, 0.3f, 0, true, 1, {{0.05f, 0.05f}, {0.95f, 0.95f}}, {}},
        {"left third", FillMode::Horizontal, 0.3f, 0, true, 0.3f, {{0.2f, 0.5f}}, {{0.4f, 0.5f}}},
        {"right third", FillMode::Horizontal, 0.3f, 1, true, 0.3f, {{0.8f, 0.5f}}, {{0.6f, 0.5f}}},
        {"top quarter", FillMode::Vertical, 0.25f, 1, true, 0.25f, {{0.5f, 0.9f}}, {{0.5f, 0.6f}}},
        {"bottom half, clamped amount",
         FillMode::Vertical,
         0.5f,
         0,
         true,
         0.5f,
         {{0.5f, 0.2f}},
         {{0.5f, 0.7f}}},
        {"radial quarter clockwise from the top",
         FillMode::Radial360,
         0.25f,
         2,
         true,
         0.25f,
         {{0.8f, 0.8f}},
         {{0.2f, 0.8f}, {0.8f, 0.2f}}},
        {"radial quarter anticlockwise from the top",
         FillMode::Radial360,
         0.25f,
         2,
         false,
         0.25f,
         {{0.2f, 0.8f}},
         {{0.8f, 0.8f}}},
        {"radial half clockwise from the bottom",
         FillMode::Radial360,
         0.5f,
         0,
         true,
         0.5f,
         {{0.2f, 0.5f}},
         {{0.8f, 0.5f}}},
        {"radial eighth anticlockwise from the right",
         FillMode::Radial360,
         0.125f,
         1,
         false,
         0.125f,
         {{0.9f, 0.6f}},
         {{0.6f, 0.9f}, {0.9f, 0.4f}}},
        {"radial three quarters clockwise from the left",
         FillMode::Radial360,
         0.75f,
         3,
         true,
         0.75f,
         {{0.8f, 0.2f}, {0.2f, 0.8f}},
         {{0.2f, 0.2f}}},
        {"nothing", FillMode::Horizontal, 0, 0, true, 0, {}, {{0.5f, 0.5f}}},
    };
    for (const Case& c : cases) {
        Draw2D d;
        d.begin(640, 480, false);
        d.drawImage({10, 20, 100, 100}, {1, 1, 1, 1}, nullptr, c.mode, c.amount, c.origin, c.clockwise);
        const auto tris = triangles(d);
        // For the left third, 0.3 * 100 * 100 = 3000 square units; the tolerance of 1 leaves room
        // for float rounding.
        EXPECT_NEAR(area(tris), c.area * 100 * 100, 1.0f) << c.what;
        for (Vec2 p : c.inside)
            EXPECT_TRUE(covers(tris, Vec2(10, 20) + p * 100.0f)) << c.what << " misses " << p.x << "," << p.y;
        for (Vec2 p : c.outside)
            EXPECT_FALSE(covers(tris, Vec2(10, 20) + p * 100.0f))
                << c.what << " covers " << p.x << "," << p.y;
        // The picture is cut, not squeezed: every corner's texture coordinate is its place in the rectangle.
        for (const auto& v : d.vertices()) {
            // For the left third the cut is at x = 40, where u must be 0.3; a squeezed picture
            // would have 1 there.
            EXPECT_NEAR(v.u, (v.x - 10) / 100, 1e-4f) << c.what;
            EXPECT_NEAR(v.v, (v.y - 20) / 100, 1e-4f) << c.what;
        }
    }
}

TEST(Draw2DBatches, BreakOnlyWhenTheTextureOrTheClipChanges) {
    // Textures are only compared by address here, so stand-ins need no graphics context.
    const auto* a = reinterpret_cast<const fw::Texture2D*>(0x10);
    const auto* b = reinterpret_cast<const fw::Texture2D*>(0x20);
    Draw2D d;
    d.begin(640, 480, false);
    d.drawImage({0, 0, 10, 10}, {1, 0, 0, 1}, a);
    d.drawImage({20, 0, 10, 10}, {0, 1, 0, 1}, a); // a new colour stays in the batch
    d.drawImage({40, 0, 10, 10}, {1, 1, 1, 1}, b);
    const fw::Rect2D clip{0, 0, 100, 100};
    d.setClip(&clip);
    d.drawImage({60, 0, 10, 10}, {1, 1, 1, 1}, b);
    d.setClip(nullptr);
    // Same texture and no clip, just like the second batch, yet it needs a batch of its own:
    // joining across the clipped one would change the drawing order.
    d.drawImage({80, 0, 10, 10}, {1, 1, 1, 1}, b);
    const auto& batches = d.batches();
    ASSERT_EQ(batches.size(), 4u);
    // Two rectangles of two triangles each, three vertices per triangle.
    EXPECT_EQ(batches[0].vertexCount, 12u);
    EXPECT_EQ(batches[0].texture, a);
    EXPECT_EQ(batches[1].texture, b);
    EXPECT_TRUE(batches[2].clipped);
    EXPECT_FALSE(batches[3].clipped);
    // Vertex 6 is the first one of the second, green rectangle, so its red is 0 although it shares
    // a batch with the red one.
    EXPECT_EQ(d.vertices()[6].r, 0) << "colours travel with the vertices";

    d.flush();
    EXPECT_TRUE(d.batches().empty());
    EXPECT_EQ(d.createTexture(nullptr, 1, 1), nullptr);
    const std::uint8_t px[4] = {255, 255, 255, 255};
    EXPECT_EQ(d.createTexture(px, 1, 1), nullptr) << "no graphics context, no texture";
}

TEST(Draw2DCover, AFullScreenDimJoinsTheCoverAndDarkensWhatCameBefore) {
    const auto* tex = reinterpret_cast<const fw::Texture2D*>(0x10);
    const fw::Rect2D all{0, 0, 640, 480}, big{-10, -10, 700, 500}, panel{10, 10, 50, 50};
    const fw::Color black{0, 0, 0, 0.5f}, red{1, 0, 0, 0.5f};
    struct Step {
        fw::Rect2D rect;
        fw::Color color;
        const fw::Texture2D* texture = nullptr;
        bool clipped = false;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        // The cover stands for colour * keep + add over what lies beneath. A half-transparent red
        // gives keep 0.5 and add 0.5 red; a half-transparent black on top halves both, to 0.25 and
        // 0.25.
        float keep;
        fw::Vec3 add;
        // 0 means that the dim went wholly into the cover; a rectangle that is really drawn adds
        // 6.
        std::size_t vertices;
        // The white panel under a black dim drops from 1 to 0.5, as its vertices are darkened in
        // place. A red dim over a panel would have to add colour, which scaling the vertices
        // cannot do, so it stays a rectangle.
        float firstRed = 1; // the first vertex's red, when there are vertices
    };
    const std::vector<Case> cases{
        {"a black dim alone", {{all, black}}, 0.5f, {0, 0, 0}, 0},
        {"a dim reaching past the edges", {{big, black}}, 0.5f, {0, 0, 0}, 0},
        {"a coloured dim alone", {{all, red}}, 0.5f, {0.5f, 0, 0}, 0},
        {"two dims compose", {{all, red}, {all, black}}, 0.25f, {0.25f, 0, 0}, 0},
        {"a black dim over a panel darkens the panel",
         {{panel, {1, 1, 1, 1}}, {all, black}},
         0.5f,
         {0, 0, 0},
         6,
         0.5f},
        {"a coloured dim over a panel stays a quad", {{panel, {1, 1, 1, 1}}, {all, red}}, 1, {0, 0, 0}, 12},
        {"a panel after the dim keeps its colour", {{all, black}, {panel, {1, 1, 1, 1}}}, 0.5f, {0, 0, 0}, 6},
        {"a textured picture over the screen", {{all, black, tex}}, 1, {0, 0, 0}, 6, 0},
        {"a clipped one", {{all, black, nullptr, true}}, 1, {0, 0, 0}, 6, 0},
        {"a rectangle short of the edge", {{{0, 0, 639, 480}, black}}, 1, {0, 0, 0}, 6, 0},
    };
    for (const Case& c : cases) {
        Draw2D d;
        d.begin(640, 480, false);
        for (const Step& s : c.steps) {
            // The clip is as large as the screen, so it hides nothing; being clipped at all is
            // what keeps the dim out of the cover.
            const fw::Rect2D clip{0, 0, 640, 480};
            d.setClip(s.clipped ? &clip : nullptr);
            d.drawImage(s.rect, s.color, s.texture);
        }
        EXPECT_NEAR(d.cover().keep, c.keep, 1e-5f) << c.what;
        EXPECT_NEAR(glm::distance(d.cover().add, c.add), 0, 1e-5f) << c.what;
        // Must hold before the first vertex is read below.
        ASSERT_EQ(d.vertices().size(), c.vertices) << c.what;
        if (!d.vertices().empty()) {
            EXPECT_NEAR(d.vertices()[0].r, c.firstRed, 1e-5f) << c.what;
        }
    }
}

TEST(Draw2DCover, TwoTrianglesMustFillTheScreenToCount) {
    Draw2D d;
    d.begin(640, 480, false);
    // The same half twice covers the box's corners and its area's sum, but not the whole box.
    const std::vector<fw::Vertex2D> half{{{0, 0}, {0, 0}},     {{640, 0}, {1, 0}}, {{640, 480}, {1, 1}},
                                         {{640, 480}, {1, 1}}, {{640, 0}, {1, 0}}, {{0, 0}, {0, 0}}};
    // Each half is 640 * 480 / 2 = 153600, so two add up to the full 307200 and their bounds reach
    // every corner, yet the upper left stays bare. The triangles must therefore be kept as drawn
    // vertices.
    d.triangles(nullptr, half, {0, 0, 0, 0.5f});
    EXPECT_TRUE(d.cover().none());
    EXPECT_EQ(d.vertices().size(), 6u);
    const std::vector<fw::Vertex2D> whole{{{0, 0}, {0, 0}},     {{640, 0}, {1, 0}}, {{640, 480}, {1, 1}},
                                          {{640, 480}, {1, 1}}, {{0, 480}, {0, 1}}, {{0, 0}, {0, 0}}};
    // These two halves differ and share the diagonal, so they do fill the screen and join the
    // cover.
    d.triangles(nullptr, whole, {0, 0, 0, 0.5f});
    EXPECT_FLOAT_EQ(d.cover().keep, 0.5f);
    // Hands the cover over and resets it, so the same dim cannot be applied twice.
    EXPECT_EQ(d.takeCover().keep, 0.5f);
    EXPECT_TRUE(d.cover().none()) << "taken";
}

} // namespace
