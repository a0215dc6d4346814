#pragma once
// The scene drawer's records of a frame: meshes on the card, one drawn part and its instance
// data. Private to the renderer.
#include <cstdint>
#include <tuple>
#include <vector>

#include "engine/render/Mesh.h"
#include "engine/render/Texture2D.h"
#include "engine/render/detail/SceneDrawer.h"

namespace fw {

struct SceneDrawer::GpuMesh {
    std::uint32_t made = 0; // its place among the meshes put on the card, from 1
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
    // Runs are ordered by what the drawer made, never by where the heap put it: which of two
    // faces in one plane wins a pixel then repeats from run to run.
    auto key() const {
        return std::make_tuple(mesh ? mesh->made : 0u, first, mainTex ? mainTex->glName() : 0u,
                               mask ? mask->glName() : 0u, flat, faceLit, mirrored);
    }
    bool sameRun(const Item& o) const { return key() == o.key(); }
};

} // namespace fw
