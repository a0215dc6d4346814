#pragma once
// The named meshes: the built-in shapes (Mesh.h) and composites made of them.
//
// assets/materials/meshes.json:
//   { "meshes": { "Tree": { "parts": [
//       { "mesh": "Cylinder", "position": [0, 0.5, 0], "rotation": [0, 0, 0], "scale": [0.2, 0.25, 0.2],
//       "slot": 0 }, { "mesh": "Cone", "position": [0, 1.4, 0], "scale": [1.2, 1.6, 1.2], "slot": 1 } ] } } }
// A part may name a built-in shape or another composite. "rotation" is Euler degrees (z, x, y).
// "slot" picks the renderer's material for the part (MeshRenderer::materials[slot]; a renderer
// with fewer materials uses its last one).
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/render/Mesh.h"

namespace fw {

class MeshLibrary {
  public:
    MeshLibrary();
    /// Reads composite definitions (a missing file adds none); throws LoadError when bad.
    void load(const std::filesystem::path& meshesFile);
    void loadJson(const nlohmann::json& doc, const std::string& file);

    /// The mesh of that name (built on first use, then kept), or nullptr.
    const Mesh* find(std::string_view name, MeshDetail detail = MeshDetail::Normal);
    bool exists(std::string_view name) const;
    /// Adds (or replaces) a mesh under its name.
    void add(Mesh mesh);

  private:
    struct Part {
        std::string mesh;
        Vec3 position{0, 0, 0}, rotation{0, 0, 0}, scale{1, 1, 1};
        int slot = 0;
    };
    using Cache = std::map<std::string, std::unique_ptr<Mesh>, std::less<>>;
    const Mesh* build(const std::string& name, MeshDetail detail, std::vector<std::string>& building);

    Cache meshes_;    // normal detail
    Cache lowMeshes_; // low detail
    std::map<std::string, std::vector<Part>, std::less<>> composites_;
};

} // namespace fw
