/*
 * Builds the built-in shapes as indexed triangles and merges meshes. The make functions feed
 * vertices and faces to a Builder, several round ones through revolve() and disc(), and finish()
 * gives a one-slot mesh with its bounds. Because Builder::triangle() settles the winding, callers
 * may list corners in either direction. Mesh::append() adds a transformed copy of another mesh
 * while keeping each slot's indices in one run. Segment, ring, side and cell counts must be at
 * least 1, since the code divides by them.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <cmath>

namespace fw {
namespace {

// Builds meshes whose triangles always face along their vertices' normals: each triangle is
// checked against the mean normal and turned round when it points the other way.
struct Builder {
    Mesh mesh;

    // Each call makes a new vertex, even at a position already used, so that faces meeting there
    // can differ in normal or texture coordinates. n may have any length but zero.
    std::uint32_t vertex(const Vec3& p, const Vec3& n, const Vec2& uv) {
        mesh.vertices.push_back({p, glm::normalize(n), uv});
        return static_cast<std::uint32_t>(mesh.vertices.size() - 1);
    }
    void triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        const auto& va = mesh.vertices[a];
        const auto& vb = mesh.vertices[b];
        const auto& vc = mesh.vertices[c];
        // The cross product points to the side that the order a, b, c faces, and its length is
        // twice the area. The limit of 1e-14 on the square means a length of 1e-7; it is not 0
        // because a sine at a pole can come out slightly off zero.
        const Vec3 face = glm::cross(vb.position - va.position, vc.position - va.position);
        if (glm::dot(face, face) < 1e-14f) return; // degenerate (a pole): draws nothing
        if (glm::dot(face, va.normal + vb.normal + vc.normal) < 0) std::swap(b, c);
        mesh.indices.insert(mesh.indices.end(), {a, b, c});
    }
    void quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        triangle(a, b, c);
        triangle(a, c, d);
    }
    // A flat face of four corners in order around it.
    void flatQuad(const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3, const Vec3& n) {
        auto a = vertex(p0, n, {0, 0}), b = vertex(p1, n, {1, 0}), c = vertex(p2, n, {1, 1}),
             d = vertex(p3, n, {0, 1});
        quad(a, b, c, d);
    }
    // A disc at height y facing n (±y), radius r.
    void disc(float y, float r, int segments, const Vec3& n) {
        auto centre = vertex({0, y, 0}, n, {0.5f, 0.5f});
        // The rim has segments + 1 vertices, the last in the same place as the first, so the ring
        // closes without wrapping an index.
        for (int i = 0; i <= segments; ++i) {
            const float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
            const float c = std::cos(a), s = std::sin(a);
            auto v = vertex({r * c, y, r * s}, n, {0.5f + 0.5f * c, 0.5f + 0.5f * s});
            if (i > 0) triangle(centre, v - 1, v);
        }
    }
    Mesh finish(std::string name) {
        mesh.name = std::move(name);
        mesh.subMeshes = {SubMesh{0, 0, static_cast<std::uint32_t>(mesh.indices.size())}};
        mesh.computeBounds();
        return std::move(mesh);
    }
};

// Rows of a surface of revolution around y: for each row a radius, height and normal angle.
struct Row {
    float radius, y, ny; // ny: the normal's y part before normalising against the radial part
    float nr;            // the normal's radial part
    float v;             // texture coordinate up the surface
};

void revolve(Builder& b, const std::vector<Row>& rows, int segments) {
    const auto base = static_cast<std::uint32_t>(b.mesh.vertices.size());
    // The seam column is doubled: its copies share a position but have u = 0 and u = 1. With one
    // shared column the last strip would run the texture backwards.
    const auto columns = static_cast<std::uint32_t>(segments + 1);
    for (const Row& r : rows)
        for (int i = 0; i <= segments; ++i) {
            const float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
            const float c = std::cos(a), s = std::sin(a);
            b.vertex({r.radius * c, r.y, r.radius * s}, {r.nr * c, r.ny, r.nr * s},
                     {static_cast<float>(i) / static_cast<float>(segments), r.v});
        }
    for (std::uint32_t j = 0; j + 1 < rows.size(); ++j)
        for (std::uint32_t i = 0; i < columns - 1; ++i) {
            // a is a corner in row j and d the same column in the next row. With 8 segments there
            // are 9 columns, so row 1, column 2 from base 0 gives a = 11, d = 20 and the quad 11,
            // 12, 21, 20.
            const std::uint32_t a = base + j * columns + i, d = base + (j + 1) * columns + i;
            b.quad(a, a + 1, d + 1, d);
        }
}

} // namespace

int Mesh::slotCount() const {
    // Counts up to the highest slot, gaps included: slots 0 and 2 give 3, and no submeshes give 0.
    int n = 0;
    for (const auto& s : subMeshes)
        n = std::max(n, s.slot + 1);
    return n;
}

void Mesh::computeBounds() {
    if (vertices.empty()) {
        boundsMin = boundsMax = Vec3(0);
        return;
    }
    // Starting from a real vertex, not zero, keeps the origin out of the box of a mesh that lies
    // away from it.
    boundsMin = boundsMax = vertices[0].position;
    for (const auto& v : vertices) {
        boundsMin = glm::min(boundsMin, v.position);
        boundsMax = glm::max(boundsMax, v.position);
    }
}

// All triangles of other go to the one slot given, whatever slots they had. The transform must be
// invertible, and other must be a different mesh, since it is read while this one grows.
void Mesh::append(const Mesh& other, const Mat4& transform, int slot) {
    const auto base = static_cast<std::uint32_t>(vertices.size());
    // The inverse transpose keeps normals at right angles to their surfaces under uneven scaling;
    // the plain matrix would tilt them.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(transform)));
    // A mirroring transform reverses the winding, so the last two corners are swapped below: 0, 1,
    // 2 becomes 0, 2, 1.
    const bool mirrored = glm::determinant(glm::mat3(transform)) < 0;
    for (const auto& v : other.vertices)
        vertices.push_back(
            {Vec3(transform * Vec4(v.position, 1)), glm::normalize(normalMatrix * v.normal), v.uv});
    // Triangles of the same slot stay together so that a slot is one draw.
    std::vector<std::uint32_t> added;
    added.reserve(other.indices.size());
    for (std::size_t i = 0; i + 2 < other.indices.size(); i += 3) {
        added.push_back(base + other.indices[i]);
        added.push_back(base + other.indices[mirrored ? i + 2 : i + 1]);
        added.push_back(base + other.indices[mirrored ? i + 1 : i + 2]);
    }
    auto it =
        std::find_if(subMeshes.begin(), subMeshes.end(), [&](const SubMesh& s) { return s.slot == slot; });
    if (it == subMeshes.end()) {
        subMeshes.push_back(
            {slot, static_cast<std::uint32_t>(indices.size()), static_cast<std::uint32_t>(added.size())});
        indices.insert(indices.end(), added.begin(), added.end());
    } else {
        // The new indices go in at the end of the slot's run, and later runs move up. With slot 0
        // at 0 (36 indices) and slot 1 at 36, adding 12 to slot 0 inserts at 36, raises its count
        // to 48 and moves slot 1 to 48.
        const std::uint32_t at = it->firstIndex + it->indexCount;
        indices.insert(indices.begin() + at, added.begin(), added.end());
        it->indexCount += static_cast<std::uint32_t>(added.size());
        for (auto& s : subMeshes)
            if (&s != &*it && s.firstIndex >= at) s.firstIndex += static_cast<std::uint32_t>(added.size());
    }
    computeBounds();
}

Mesh makeBoxMesh() {
    Builder b;
    const Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int axis = 0; axis < 3; ++axis)
        for (float sign : {1.0f, -1.0f}) {
            const Vec3 n = axes[axis] * sign;
            // v must be at right angles to n, so the top and bottom use z and the other faces y.
            // For n = (1, 0, 0) this gives v = (0, 1, 0) and u = (0, 0, 1).
            const Vec3 v = axes[axis == 1 ? 2 : 1];
            const Vec3 u = glm::cross(n, v); // to the right, seen from outside
            const Vec3 c = n * 0.5f;
            b.flatQuad(c - u * 0.5f - v * 0.5f, c + u * 0.5f - v * 0.5f, c + u * 0.5f + v * 0.5f,
                       c - u * 0.5f + v * 0.5f, n);
        }
    return b.finish("Box");
}

Mesh makeCylinderMesh(int segments) {
    Builder b;
    // The wall's normals are level, and the discs bring vertices of their own, which keeps the rim
    // a hard edge.
    revolve(b, {{0.5f, -1, 0, 1, 0}, {0.5f, 1, 0, 1, 1}}, segments);
    b.disc(1, 0.5f, segments, {0, 1, 0});
    b.disc(-1, 0.5f, segments, {0, -1, 0});
    return b.finish("Cylinder");
}

Mesh makeSphereMesh(int segments, int rings) {
    Builder b;
    std::vector<Row> rows;
    for (int j = 0; j <= rings; ++j) {
        const float phi = kPi * static_cast<float>(j) / static_cast<float>(rings); // 0 at the top
        // On a sphere around the origin the normal has the direction of the position, so s and c
        // serve both. At the poles the radius shrinks to about 0, and triangle() drops one of the
        // two triangles of each quad.
        const float s = std::sin(phi), c = std::cos(phi);
        rows.push_back({0.5f * s, 0.5f * c, c, s, 1 - static_cast<float>(j) / static_cast<float>(rings)});
    }
    revolve(b, rows, segments);
    return b.finish("Sphere");
}

Mesh makeCapsuleMesh(int segments, int rings) {
    Builder b;
    std::vector<Row> rows;
    const int half = std::max(2, rings / 2);
    for (int j = 0; j <= half; ++j) { // the top cap, pole to equator
        const float phi = kPi / 2 * static_cast<float>(j) / static_cast<float>(half);
        const float s = std::sin(phi), c = std::cos(phi);
        rows.push_back({0.5f * s, 0.5f + 0.5f * c, c, s, 0.75f + 0.25f * c});
    }
    // The equator row comes twice, at y = 0.5 and y = -0.5, both with level normals; revolve()
    // joins the two into the straight wall, where v runs from 0.75 to 0.25.
    for (int j = 0; j <= half; ++j) { // the bottom cap, equator to pole
        const float phi = kPi / 2 + kPi / 2 * static_cast<float>(j) / static_cast<float>(half);
        const float s = std::sin(phi), c = std::cos(phi);
        rows.push_back({0.5f * s, -0.5f + 0.5f * c, c, s, 0.25f + 0.25f * c});
    }
    revolve(b, rows, segments);
    return b.finish("Capsule");
}

Mesh makePlaneMesh(int cells) {
    Builder b;
    const auto columns = static_cast<std::uint32_t>(cells + 1);
    for (int j = 0; j <= cells; ++j)
        for (int i = 0; i <= cells; ++i) {
            const float u = static_cast<float>(i) / static_cast<float>(cells);
            const float v = static_cast<float>(j) / static_cast<float>(cells);
            // The side is 10 units whatever the cell count: 10 cells give 121 vertices and 200
            // triangles.
            b.vertex({(u - 0.5f) * 10, 0, (v - 0.5f) * 10}, {0, 1, 0}, {u, v});
        }
    for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(cells); ++j)
        for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(cells); ++i) {
            const std::uint32_t a = j * columns + i;
            b.quad(a, a + 1, a + 1 + columns, a + columns);
        }
    return b.finish("Plane");
}

Mesh makeQuadMesh() {
    Builder b;
    b.flatQuad({-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}, {0, 0, -1});
    return b.finish("Quad");
}

// The tip row has a vertex for each column, each with the normal of its own side, where one shared
// tip vertex could hold only one normal.
Mesh makeConeMesh(int segments) {
    Builder b;
    // The slope of a cone of radius 0.5 and height 1: the normal leans up by r / h.
    revolve(b, {{0.5f, -0.5f, 0.5f, 1, 0}, {0.0f, 0.5f, 0.5f, 1, 1}}, segments);
    b.disc(-0.5f, 0.5f, segments, {0, -1, 0});
    return b.finish("Cone");
}

Mesh makeWedgeMesh() {
    Builder b;
    const float h = 0.5f;
    b.flatQuad({-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}, {0, -1, 0}); // bottom
    b.flatQuad({h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h}, {1, 0, 0});      // the high end
    // This normal is at right angles to the slope's direction (1, 1, 0); vertex() brings it to
    // length 1.
    b.flatQuad({-h, -h, -h}, {h, h, -h}, {h, h, h}, {-h, -h, h}, {-1, 1, 0});   // the slope
    for (float z : {-h, h}) {                                                   // the sides
        const Vec3 n(0, 0, z < 0 ? -1 : 1);
        auto p = b.vertex({-h, -h, z}, n, {0, 0}), q = b.vertex({h, -h, z}, n, {1, 0}),
             r = b.vertex({h, h, z}, n, {1, 1});
        b.triangle(p, q, r);
    }
    return b.finish("Wedge");
}

Mesh makeTorusMesh(int segments, int sides, float tube) {
    Builder b;
    const auto columns = static_cast<std::uint32_t>(sides + 1);
    for (int i = 0; i <= segments; ++i) {
        const float t = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
        const Vec3 radial(std::cos(t), std::sin(t), 0);
        for (int j = 0; j <= sides; ++j) {
            const float p = 2 * kPi * static_cast<float>(j) / static_cast<float>(sides);
            // n circles the tube: outward at p = 0, along +z after a quarter turn, towards the
            // middle after a half. With tube = 0.1 the outer radius is 0.6 and the inner 0.4.
            const Vec3 n = radial * std::cos(p) + Vec3(0, 0, 1) * std::sin(p);
            b.vertex(radial * 0.5f + n * tube, n,
                     {static_cast<float>(i) / static_cast<float>(segments),
                      static_cast<float>(j) / static_cast<float>(sides)});
        }
    }
    for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(segments); ++i)
        for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(sides); ++j) {
            const std::uint32_t a = i * columns + j, d = (i + 1) * columns + j;
            b.quad(a, a + 1, d + 1, d);
        }
    return b.finish("Torus");
}

const std::vector<std::string>& builtinMeshNames() {
    static const std::vector<std::string> names{"Box",  "Cylinder", "Sphere", "Capsule", "Plane",
                                                "Quad", "Cone",     "Wedge",  "Torus"};
    return names;
}

// Names must match exactly, case included, and should stay in step with builtinMeshNames();
// another name gives a mesh without vertices. The capsule has 4 rings at either detail, since
// makeCapsuleMesh() takes at least two steps a cap anyway.
Mesh makeBuiltinMesh(const std::string& name, MeshDetail detail) {
    const bool low = detail == MeshDetail::Low;
    if (name == "Box") return makeBoxMesh();
    if (name == "Cylinder") return makeCylinderMesh(low ? 8 : 12);
    if (name == "Sphere") return makeSphereMesh(low ? 8 : 12, low ? 4 : 6);
    if (name == "Capsule") return makeCapsuleMesh(low ? 8 : 12, 4);
    if (name == "Plane") return makePlaneMesh(low ? 1 : 10);
    if (name == "Quad") return makeQuadMesh();
    if (name == "Cone") return makeConeMesh(low ? 8 : 12);
    if (name == "Wedge") return makeWedgeMesh();
    if (name == "Torus") return makeTorusMesh(low ? 10 : 16, low ? 3 : 5);
    return Mesh{};
}

} // namespace fw
