#include "engine/render/detail/FacetedMesh.h"

#include <algorithm>

namespace fw {

FacetedMesh facetedCorners(const Mesh& mesh) {
    FacetedMesh out;
    out.vertices = mesh.vertices;
    out.indices.reserve(mesh.indices.size());
    std::vector<bool> taken(out.vertices.size(), false);
    for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        std::uint32_t tri[3] = {mesh.indices[t], mesh.indices[t + 1], mesh.indices[t + 2]};
        const Vec3 face = glm::cross(mesh.vertices.at(tri[1]).position - mesh.vertices.at(tri[0]).position,
                                     mesh.vertices.at(tri[2]).position - mesh.vertices.at(tri[0]).position);
        const float length = glm::length(face);
        // The triangle ends at a corner no other triangle ends at (turning the corners keeps the
        // winding): flat inputs come from a triangle's last corner. When all three are taken,
        // the first is copied.
        int lead = -1;
        for (int k = 0; k < 3 && lead < 0; ++k)
            if (!taken[tri[k]]) lead = k;
        if (lead < 0) {
            out.vertices.push_back(out.vertices[tri[0]]);
            taken.push_back(false);
            tri[0] = static_cast<std::uint32_t>(out.vertices.size() - 1);
            lead = 0;
        }
        std::rotate(tri, tri + (lead + 1) % 3, tri + 3);
        taken[tri[2]] = true;
        if (length > 0) out.vertices[tri[2]].normal = face / length;
        out.indices.insert(out.indices.end(), tri, tri + 3);
    }
    return out;
}

} // namespace fw
