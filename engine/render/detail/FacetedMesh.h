#pragma once
// Meshes lit per triangle: corners arranged so that flat inputs carry each face's normal.
#include <cstdint>
#include <vector>

#include "engine/render/Mesh.h"

namespace fw {

/// A mesh's triangles, in the same order, each ending at a corner that no other triangle ends
/// at and that carries the triangle's face normal (corners are copied where needed): drawn
/// with flat inputs (taken from the last corner), every triangle is lit as its face.
struct FacetedMesh {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;
};
FacetedMesh facetedCorners(const Mesh& mesh);

} // namespace fw
