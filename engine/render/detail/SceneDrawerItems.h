#pragma once
// The scene drawer's records of a frame: meshes on the card, one drawn part and its instance
// data. Private to the renderer.
#include <cstdint>
#include <tuple>
#include <vector>

#include "engine/render/Mesh.h"
#include "engine/render/detail/SceneDrawer.h"

namespace fw {

struct SceneDrawer::GpuMesh {
    unsigned vao = 0, vbo = 0, ibo = 0;
    Vec3 centre{0, 0, 0};
    float radius = 0;
    std::vector<SubMesh> subMeshes;
};

struct SceneDrawer::Instance {
    float model[16];
    float normal[9];
    float color[4];
    float tint[4];
    float emission[4]; // w: 1 when the part receives shadows
    float tiling[2];
};

struct SceneDrawer::Item {
    GpuMesh* mesh = nullptr;
    std::uint32_t first = 0, count = 0;
    const Texture2D* mainTex = nullptr;
    const Texture2D* mask = nullptr;
    bool flat = true;
    bool mirrored = false;
    float depth = 0;
    Instance instance{};

    bool faceLit = false;
    auto key() const { return std::tie(mesh, first, mainTex, mask, flat, faceLit, mirrored); }
    bool sameRun(const Item& o) const { return key() == o.key(); }
};

} // namespace fw
