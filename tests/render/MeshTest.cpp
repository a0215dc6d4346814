// The built-in shapes and composite meshes: sizes, normals, winding and slots.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/render/Mesh.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/detail/FacetedMesh.h"
#include "engine/scene/SceneFile.h"

using fw::Mesh;
using fw::Vec3;

namespace {

// Every triangle's cross product points along its vertices' normals, and for convex shapes
// away from the centre too.
void expectOutwardTriangles(const Mesh& m, bool convex) {
    // The middle of the bounds serves as an inside point, which holds for a convex shape. For a
    // ring or a composite it may lie outside the solid, so the check that uses it is optional.
    const Vec3 centre = (m.boundsMin + m.boundsMax) * 0.5f;
    // Comparing i + 2 with the size avoids subtracting from an unsigned size, which would wrap
    // round for an empty mesh, and skips an incomplete last triangle.
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const auto& a = m.vertices[m.indices[i]];
        const auto& b = m.vertices[m.indices[i + 1]];
        const auto& c = m.vertices[m.indices[i + 2]];
        // The corner order a, b, c sets the direction of this vector. It is left unnormalised
        // because only the sign of the products below matters.
        const Vec3 face = glm::cross(b.position - a.position, c.position - a.position);
        // The three normals are summed so that smooth shapes, whose corners differ, are judged by
        // their average. A triangle without area gives 0 and fails too. The assert leaves only
        // this helper, and the caller goes on.
        ASSERT_GT(glm::dot(face, a.normal + b.normal + c.normal), 0) << m.name << " triangle " << i / 3;
        if (convex) {
            const Vec3 mid = (a.position + b.position + c.position) / 3.0f;
            // On a convex solid every outward face points away from the centre. On a torus the
            // inner faces rightly point towards it, which is why that row passes false. The small
            // negative margin absorbs rounding.
            ASSERT_GT(glm::dot(face, mid - centre), -1e-6f)
                << m.name << " triangle " << i / 3 << " faces inwards";
        }
    }
}

TEST(BuiltinMesh, SizesNormalsAndWinding) {
    struct Case {
        std::string name;
        Vec3 min, max;
        bool convex;
        std::size_t vertices, triangles; // 0: not checked exactly
    };
    // The exact counts can be worked out: a box has 6 faces of 4 corners and 2 triangles, so 24
    // and 12. The plane is a grid of 10 by 10 squares, so 11 * 11 = 121 vertices and 200
    // triangles. The wedge has 2 triangular ends and 3 rectangular sides, so 2 + 3 * 2 = 8.
    const std::vector<Case> cases{
        {"Box", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true, 24, 12},
        {"Cylinder", {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, true, 0, 0},
        {"Sphere", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true, 0, 0},
        {"Capsule", {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, true, 0, 0},
        {"Plane", {-5, 0, -5}, {5, 0, 5}, false, 121, 200},
        {"Quad", {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, false, 4, 2},
        {"Cone", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true, 0, 0},
        {"Wedge", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true, 0, 8},
        {"Torus", {-0.56f, -0.56f, -0.06f}, {0.56f, 0.56f, 0.06f}, false, 0, 0},
    };
    // A new built-in shape without a row in the table fails here instead of going untested.
    ASSERT_EQ(cases.size(), fw::builtinMeshNames().size());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Mesh m = fw::makeBuiltinMesh(c.name);
        ASSERT_FALSE(m.vertices.empty());
        ASSERT_EQ(m.indices.size() % 3, 0u);
        for (auto i : m.indices)
            ASSERT_LT(i, m.vertices.size());
        for (const auto& v : m.vertices)
            ASSERT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
        // The margin of 0.011 allows for round shapes, whose corners need not fall exactly on the
        // furthest point of the ideal curve.
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(m.boundsMin[k], c.min[k], 0.011f) << "axis " << k;
            EXPECT_NEAR(m.boundsMax[k], c.max[k], 0.011f) << "axis " << k;
        }
        if (c.vertices) {
            EXPECT_EQ(m.vertices.size(), c.vertices);
        }
        if (c.triangles) {
            EXPECT_EQ(m.triangleCount(), c.triangles);
        }
        // A built-in shape is a single run covering all its indices, so it uses one material slot.
        ASSERT_EQ(m.subMeshes.size(), 1u);
        EXPECT_EQ(m.subMeshes[0].indexCount, m.indices.size());
        expectOutwardTriangles(m, c.convex);
    }
    // An unknown name gives an empty mesh and no error at this level. The mesh library is stricter
    // and refuses a part with such a name.
    EXPECT_TRUE(fw::makeBuiltinMesh("Teapot").vertices.empty());
}

TEST(BuiltinMesh, QuadAndPlaneFaceTheirDocumentedWays) {
    // The winding check only proves that triangles and normals agree, so a quad with both reversed
    // would pass it. The side it faces has to be pinned down separately.
    for (const auto& v : fw::makeQuadMesh().vertices)
        EXPECT_EQ(v.normal, Vec3(0, 0, -1)); // towards a camera at -z
    for (const auto& v : fw::makePlaneMesh().vertices)
        EXPECT_EQ(v.normal, Vec3(0, 1, 0));
}

// A post is a box from y = 0 to 2 with a sphere of radius 0.5 centred at 2.5 on top. The gate uses
// the post twice, so composites nest, and mirrors the second with a scale of -1. That reverses the
// turn of its triangles, which the builder must make up for.
nlohmann::json composites() {
    return nlohmann::json::parse(R"({ "meshes": {
        "Post": { "parts": [ { "mesh": "Box", "position": [0, 1, 0], "scale": [0.2, 2, 0.2] },
                             { "mesh": "Sphere", "position": [0, 2.5, 0], "slot": 1 } ] },
        "Gate": { "parts": [ { "mesh": "Post", "position": [-2, 0, 0] },
                             { "mesh": "Post", "position": [2, 0, 0], "scale": [-1, 1, 1] },
                             { "mesh": "Box", "position": [0, 2, 0], "scale": [4, 0.2, 0.2], "slot": 2 } ] } } })");
}

TEST(CompositeMesh, MergesPartsBySlotAndKeepsThemFacingOut) {
    fw::MeshLibrary lib;
    lib.loadJson(composites(), "test.json");
    const Mesh* post = lib.find("Post");
    ASSERT_NE(post, nullptr);
    // The box names no slot and lands in slot 0, the sphere asks for slot 1, which makes two.
    EXPECT_EQ(post->slotCount(), 2);
    EXPECT_EQ(post->triangleCount(),
              fw::makeBoxMesh().triangleCount() + fw::makeSphereMesh().triangleCount());
    EXPECT_NEAR(post->boundsMin.y, 0, 1e-5f);
    // The sphere's centre at 2.5 plus its radius of 0.5 gives the top at 3.
    EXPECT_NEAR(post->boundsMax.y, 3, 1e-5f);

    const Mesh* gate = lib.find("Gate");
    ASSERT_NE(gate, nullptr);
    // Both posts' boxes share slot 0 and both spheres slot 1: one run per slot.
    ASSERT_EQ(gate->subMeshes.size(), 3u);
    // The runs' lengths must add up to the whole index list. A smaller sum would leave triangles
    // undrawn, a larger one would draw some twice.
    std::size_t total = 0;
    for (const auto& s : gate->subMeshes)
        total += s.indexCount;
    EXPECT_EQ(total, gate->indices.size());
    // The spheres reach furthest: -2 - 0.5 = -2.5. The crossbar ends at -2 and the posts' boxes at
    // -2.1.
    EXPECT_NEAR(gate->boundsMin.x, -2.5f, 1e-5f);
    EXPECT_NEAR(gate->boundsMax.x, 2.5f, 1e-5f);
    // The mirrored post must not turn inside out.
    expectOutwardTriangles(*gate, false);
    EXPECT_EQ(lib.find("Gate"), gate) << "built once, then kept";
}

TEST(CompositeMesh, BadDefinitionsNameTheFileAndTheMesh) {
    struct Case {
        const char* what;
        const char* json;
        const char* message;
    };
    // The errors are expected from loadJson itself, not from a later find. The cycle goes through
    // two meshes, A to B and back to A, so looking only for a mesh that names itself would miss
    // it.
    const std::vector<Case> cases{
        {"no meshes", R"({"shapes": {}})", "test.json"},
        {"unknown part", R"({"meshes": {"A": {"parts": [{"mesh": "Teapot"}]}}})",
         "mesh A: no mesh named \"Teapot\""},
        {"cycle", R"({"meshes": {"A": {"parts": [{"mesh": "B"}]}, "B": {"parts": [{"mesh": "A"}]}}})",
         "contains itself"},
        {"bad vector", R"({"meshes": {"A": {"parts": [{"mesh": "Box", "scale": [1, 2]}]}}})",
         "A.parts[0].scale"},
        {"unknown field", R"({"meshes": {"A": {"parts": [{"mesh": "Box", "colour": 1}]}}})",
         "unknown field \"colour\""},
        {"bad slot", R"({"meshes": {"A": {"parts": [{"mesh": "Box", "slot": -1}]}}})", "A.parts[0].slot"},
        {"built-in name", R"({"meshes": {"Box": {"parts": [{"mesh": "Sphere"}]}}})", "built-in"},
        {"no parts", R"({"meshes": {"A": {"parts": []}}})", "at least one part"},
    };
    for (const Case& c : cases) {
        // A library of its own for each case, since several of them define a mesh called "A".
        fw::MeshLibrary lib;
        try {
            lib.loadJson(nlohmann::json::parse(c.json), "test.json");
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const fw::LoadError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
            EXPECT_NE(std::string(e.what()).find("test.json"), std::string::npos) << c.what;
        }
    }
}

TEST(CompositeMesh, TheShippedMeshesAllBuild) {
    fw::MeshLibrary lib;
    lib.load(std::string(FREEWHEEL_ASSETS) + "/materials/meshes.json");
    for (const char* name : {"Bicycle", "Wheel", "Tree", "PineTree", "RoundTree", "Bush", "Coin", "Cloud"}) {
        const Mesh* m = lib.find(name);
        // An assert and not an expect, because the next line follows the pointer.
        ASSERT_NE(m, nullptr) << name;
        EXPECT_GT(m->triangleCount(), 0u) << name;
    }
    // The bicycle's frame, tyres, metal parts and seat are four material slots.
    EXPECT_EQ(lib.find("Bicycle")->slotCount(), 4);
}

} // namespace

// Lit once a triangle from its last corner, a faceted mesh must keep every triangle where it was,
// facing the way it faced, and end each at a corner of its own that carries its face normal.
TEST(FacetedCorners, EveryTriangleEndsAtACornerOfItsOwnWithItsFaceNormal) {
    // Both levels of detail are covered for every built-in shape, as each has its own set of
    // shared corners to split.
    for (const std::string& name : fw::builtinMeshNames()) {
        for (const fw::MeshDetail detail : {fw::MeshDetail::Normal, fw::MeshDetail::Low}) {
            SCOPED_TRACE(name + (detail == fw::MeshDetail::Low ? " (low)" : ""));
            const Mesh m = fw::makeBuiltinMesh(name, detail);
            const fw::FacetedMesh f = fw::facetedCorners(m);
            // Equal index counts let the loop below compare triangle t of one mesh with triangle t
            // of the other, so the order of triangles must be kept as well.
            ASSERT_EQ(f.indices.size(), m.indices.size());
            // Holds the index of every last corner seen so far in this mesh.
            std::set<std::uint32_t> lasts;
            for (std::size_t t = 0; t < m.indices.size(); t += 3) {
                const fw::Vec3 a = m.vertices[m.indices[t]].position,
                               b = m.vertices[m.indices[t + 1]].position,
                               c = m.vertices[m.indices[t + 2]].position;
                const fw::Vec3 x = f.vertices[f.indices[t]].position,
                               y = f.vertices[f.indices[t + 1]].position,
                               z = f.vertices[f.indices[t + 2]].position;
                // The same corners in the same turn (so the same winding), starting anywhere.
                const bool sameTurn = (x == a && y == b && z == c) || (x == b && y == c && z == a) ||
                                      (x == c && y == a && z == b);
                // Three of the six possible orders keep the turn and the other three reverse it.
                // Positions are compared exactly, so they have to be carried over unchanged, not
                // recomputed.
                ASSERT_TRUE(sameTurn) << "triangle " << t / 3;
                // insert reports false for an index already in the set. Two triangles sharing a
                // last corner would have to share one normal, and one of them could be lit
                // wrongly.
                EXPECT_TRUE(lasts.insert(f.indices[t + 2]).second)
                    << "triangle " << t / 3 << " shares its last corner";
                const fw::Vec3 face = glm::cross(b - a, c - a);
                // A triangle squeezed to a line or a point has no direction, and normalising its
                // zero vector would divide by zero, so its normal is not checked.
                if (glm::length(face) > 1e-6f) {
                    // Both vectors have length 1, so a product above 0.999 means they are less
                    // than about 2.6 degrees apart.
                    EXPECT_GT(glm::dot(f.vertices[f.indices[t + 2]].normal, glm::normalize(face)), 0.999f)
                        << "triangle " << t / 3;
                }
            }
        }
    }
}
