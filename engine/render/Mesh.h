#pragma once
// Triangle meshes on the CPU side: the built-in shapes and their composites.
//
// Built-in shapes, all centred on the origin in their own space (y up):
//   Box       1 x 1 x 1 cube
//   Cylinder  radius 0.5, height 2 along y
//   Sphere    radius 0.5
//   Capsule   radius 0.5, height 2 along y (hemispheres included)
//   Plane     10 x 10 in the xz plane, facing +y
//   Quad      1 x 1 in the xy plane, facing -z (towards a camera at negative z)
//   Cone      radius 0.5 at the base (y = -0.5), apex at y = 0.5
//   Wedge     a ramp in the 1 x 1 x 1 cube: low at -x, rising to the top at +x
//   Torus     in the xy plane (axis z): ring radius 0.5, tube radius 0.06 (a wheel seen side on)
// Triangles wind so that the cross product of (b - a) and (c - a) points out of the surface.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Math.h"

namespace fw {

struct MeshVertex {
    Vec3 position{0, 0, 0};
    Vec3 normal{0, 1, 0};
    Vec2 uv{0, 0};
};

/// A run of triangles drawn with one material: the renderer's material slot `slot`.
struct SubMesh {
    int slot = 0;
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
};

struct Mesh {
    std::string name;
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<SubMesh> subMeshes; // at least one when not empty
    Vec3 boundsMin{0, 0, 0};
    Vec3 boundsMax{0, 0, 0};

    std::size_t triangleCount() const { return indices.size() / 3; }
    int slotCount() const; // 1 + the highest slot used
    void computeBounds();
    /// Appends other, moved by transform, as triangles of the given slot (merged with the
    /// sub-mesh of that slot if there is one).
    void append(const Mesh& other, const Mat4& transform, int slot);
};

Mesh makeBoxMesh();
// Segment counts are low on purpose: faceted shapes are the look, and few triangles keep a
// software rasteriser fast (it sets triangles up on one thread).
// Round shapes use multiples of four segments so that they reach their full size on both axes.
Mesh makeCylinderMesh(int segments = 12);
Mesh makeSphereMesh(int segments = 12, int rings = 6);
Mesh makeCapsuleMesh(int segments = 12, int rings = 4);
Mesh makePlaneMesh(int cells = 10);
Mesh makeQuadMesh();
Mesh makeConeMesh(int segments = 12);
Mesh makeWedgeMesh();
Mesh makeTorusMesh(int segments = 16, int sides = 5, float tube = 0.06f);

/// How finely a built-in shape is cut: Low is for drawing shadows, where outlines are soft.
enum class MeshDetail { Normal, Low };

/// The built-in shape of that name ("Box", "Sphere", ...); an empty mesh when there is none.
Mesh makeBuiltinMesh(const std::string& name, MeshDetail detail = MeshDetail::Normal);
/// The names makeBuiltinMesh knows.
const std::vector<std::string>& builtinMeshNames();

} // namespace fw
