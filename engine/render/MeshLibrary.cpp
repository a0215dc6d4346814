/*
 * Checks JSON descriptions of composite meshes, assembles them from simpler shapes and hands out
 * finished meshes by name. Definitions are validated in full before they reach composites_, then
 * built at normal detail. A lookup goes through build(), which tries the cache for the wanted
 * detail, then composites_, then the built-in shapes, and keeps what it makes. The two caches own
 * the meshes: a pointer from find() survives other names being added, but ends when its own name
 * is loaded or added again.
 */
#include "engine/render/MeshLibrary.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/reflect/JsonFile.h"

namespace fw {
namespace {

using nlohmann::json;

// Composites of composites multiply: a few lines can describe millions of triangles.
constexpr std::size_t kMaxShapesPerMesh = 4096;

Vec3 readVec3(const json& j, const std::string& where) {
    if (!j.is_array() || j.size() != 3 || !j[0].is_number() || !j[1].is_number() || !j[2].is_number())
        throw LoadError(where + ": expected [x, y, z]");
    float c[3];
    for (int i = 0; i < 3; ++i) {
        const double d = j[i].get<double>();
        // Written as a negated <= so that NaN fails too. The test must come before the cast, since
        // converting a double beyond the float range (1e39, say) is undefined.
        if (!(std::fabs(d) <= std::numeric_limits<float>::max()))
            throw LoadError(where + ": number out of range for a float");
        c[i] = static_cast<float>(d);
    }
    return {c[0], c[1], c[2]};
}

} // namespace

MeshLibrary::MeshLibrary() = default;

void MeshLibrary::load(const std::filesystem::path& meshesFile) {
    // With the error_code overload, a path that can't be queried counts as missing instead of
    // throwing.
    std::error_code ec;
    if (!std::filesystem::exists(meshesFile, ec)) return;
    loadJson(readJsonFile(meshesFile), meshesFile.string());
}

void MeshLibrary::loadJson(const json& doc, const std::string& file) {
    if (!doc.is_object() || !doc.contains("meshes") || !doc["meshes"].is_object())
        throw LoadError(file + ": expected { \"meshes\": { NAME: { \"parts\": [...] } } }");
    // New definitions collect here first, so an error in any mesh or in the checks below leaves
    // composites_ and the caches as they were.
    std::map<std::string, std::vector<Part>, std::less<>> read;
    for (const auto& [name, m] : doc["meshes"].items()) {
        const std::string where = file + ": mesh " + name;
        // build() looks in composites_ before it tries the built-in shapes, so a composite with
        // such a name would hide the shape.
        if (std::find(builtinMeshNames().begin(), builtinMeshNames().end(), name) != builtinMeshNames().end())
            throw LoadError(where + ": the name of a built-in shape");
        if (!m.is_object() || !m.contains("parts") || !m["parts"].is_array() || m["parts"].empty())
            throw LoadError(where + ": expected { \"parts\": [ ... ] } with at least one part");
        std::vector<Part> parts;
        for (std::size_t i = 0; i < m["parts"].size(); ++i) {
            const json& p = m["parts"][i];
            const std::string at = where + ".parts[" + std::to_string(i) + "]";
            if (!p.is_object() || !p.contains("mesh") || !p["mesh"].is_string())
                throw LoadError(at + ": needs \"mesh\" (a shape name)");
            Part part;
            // Walking the keys that are present, rather than asking for the known ones, turns a
            // misspelt field into an error instead of a silently kept default.
            for (const auto& [k, v] : p.items()) {
                if (k == "mesh")
                    part.mesh = v.get<std::string>();
                else if (k == "position")
                    part.position = readVec3(v, at + ".position");
                else if (k == "rotation")
                    part.rotation = readVec3(v, at + ".rotation");
                else if (k == "scale")
                    part.scale = readVec3(v, at + ".scale");
                else if (k == "slot") {
                    // The range is tested at 64 bits because narrowing first could let a bad value
                    // through: 4294967297 would become 1.
                    if (!v.is_number_integer() || v.get<std::int64_t>() < 0 || v.get<std::int64_t>() > 15)
                        throw LoadError(at + ".slot: expected a whole number from 0 to 15");
                    part.slot = v.get<int>();
                } else
                    throw LoadError(at + ": unknown field \"" + k + "\"");
            }
            parts.push_back(part);
        }
        read[name] = std::move(parts);
    }
    // Every part must name something that exists, and no composite may contain itself.
    for (const auto& [name, parts] : read)
        for (const Part& p : parts)
            if (!read.count(p.mesh) && !exists(p.mesh))
                throw LoadError(file + ": mesh " + name + ": no mesh named \"" + p.mesh + "\"");
    // How many built-in shapes each composite expands to; a composite met again while it is being
    // counted contains itself.
    std::map<std::string, std::size_t, std::less<>> shapes;
    std::function<std::size_t(const std::string&)> countShapes = [&](const std::string& name) -> std::size_t {
        // Definitions from this document win over loaded ones of the same name, as they are about
        // to replace them. A name in neither map is a built-in or added mesh and counts as one
        // shape.
        auto parts = read.find(name);
        if (parts == read.end()) {
            auto known = composites_.find(name);
            if (known == composites_.end()) return 1;
            std::size_t n = 0;
            for (const Part& p : known->second)
                n += countShapes(p.mesh);
            return n;
        }
        if (auto it = shapes.find(name); it != shapes.end()) {
            if (it->second == 0) throw LoadError(file + ": mesh " + name + ": contains itself");
            return it->second;
        }
        // Zero marks a count in progress. It can't be a finished count, because a composite has at
        // least one part and each part adds at least one.
        shapes[name] = 0;
        std::size_t n = 0;
        // Capping at one past the limit keeps the sum from growing without bound yet still shows
        // the excess: 100 parts of 100 shapes each stop at 4097, not 10000.
        for (const Part& p : parts->second)
            n = std::min(n + countShapes(p.mesh), kMaxShapesPerMesh + 1);
        if (n > kMaxShapesPerMesh)
            throw LoadError(file + ": mesh " + name + ": expands to more than " +
                            std::to_string(kMaxShapesPerMesh) + " shapes");
        shapes[name] = n;
        return n;
    };
    for (const auto& [name, parts] : read)
        countShapes(name);
    // build() trusts a cached mesh before it looks at composites_, so both details of the old mesh
    // must go for the new definition to show.
    for (auto& [name, parts] : read) {
        composites_[name] = parts;
        meshes_.erase(name);
        lowMeshes_.erase(name);
    }
    for (const auto& [name, parts] : read) {
        std::vector<std::string> building;
        if (!build(name, MeshDetail::Normal, building))
            throw LoadError(file + ": mesh " + name + ": contains itself");
    }
}

// Answers without building anything: a composite counts as soon as its definition is stored.
bool MeshLibrary::exists(std::string_view name) const {
    if (meshes_.count(name) || composites_.count(name)) return true;
    const auto& b = builtinMeshNames();
    return std::find(b.begin(), b.end(), name) != b.end();
}

const Mesh* MeshLibrary::find(std::string_view name, MeshDetail detail) {
    std::vector<std::string> building;
    return build(std::string(name), detail, building);
}

// The name is copied out first because the mesh is moved from below. A composite of that name is
// dropped, or a low detail lookup would still build from its parts.
void MeshLibrary::add(Mesh mesh) {
    std::string name = mesh.name;
    composites_.erase(name);
    lowMeshes_.erase(name); // an added mesh has one detail: find(name, Low) falls back to it
    meshes_[name] = std::make_unique<Mesh>(std::move(mesh));
}

const Mesh* MeshLibrary::build(const std::string& name, MeshDetail detail,
                               std::vector<std::string>& building) {
    Cache& cache = detail == MeshDetail::Low ? lowMeshes_ : meshes_;
    if (auto it = cache.find(name); it != cache.end()) return it->second.get();
    auto composite = composites_.find(name);
    if (composite == composites_.end()) {
        Mesh m = makeBuiltinMesh(name, detail);
        // An empty mesh is how makeBuiltinMesh reports an unknown name.
        if (m.vertices.empty()) {
            // Meshes added by code have no low detail of their own.
            if (detail == MeshDetail::Low) return build(name, MeshDetail::Normal, building);
            return nullptr;
        }
        auto& slot = cache[name];
        slot = std::make_unique<Mesh>(std::move(m));
        return slot.get();
    }
    // The list holds the composites still being assembled, from the outermost inwards; meeting one
    // again means it contains itself.
    if (std::find(building.begin(), building.end(), name) != building.end()) return nullptr;
    building.push_back(name);
    Mesh out;
    out.name = name;
    for (const Part& p : composite->second) {
        const Mesh* part = build(p.mesh, detail, building);
        // Failure passes up through each enclosing composite, so a partly assembled mesh is never
        // cached.
        if (!part) return nullptr;
        const Mat4 t = trs(p.position, quatFromEuler(p.rotation), p.scale);
        // A composite part keeps its own slots, shifted by the part's slot.
        for (const SubMesh& s : part->subMeshes) {
            Mesh piece;
            // Maps old vertex numbers to new ones in order of first use: indices 8 9 10 8 10 11
            // become 0 1 2 0 2 3, with four vertices copied.
            std::map<std::uint32_t, std::uint32_t> remap; // only the vertices this run uses
            for (std::uint32_t k = s.firstIndex; k < s.firstIndex + s.indexCount; ++k) {
                const std::uint32_t old = part->indices[k];
                auto [it, fresh] = remap.emplace(old, static_cast<std::uint32_t>(piece.vertices.size()));
                if (fresh) piece.vertices.push_back(part->vertices[old]);
                piece.indices.push_back(it->second);
            }
            // A part at slot 2 whose mesh uses slots 0 and 1 lands in slots 2 and 3.
            out.append(piece, t, p.slot + s.slot);
        }
    }
    building.pop_back();
    auto& slot = cache[name];
    slot = std::make_unique<Mesh>(std::move(out));
    return slot.get();
}

} // namespace fw
