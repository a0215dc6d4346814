/*
 * Reads scene, template and build-list JSON from the asset folder, turning malformed build lists
 * and template cycles into LoadError. Scenes and templates are parsed on first request and then
 * shared as const data from a cache by name; the build list is read afresh on each call. The store
 * passes itself to readObjectFile, and existence checks registered per asset kind answer
 * assetExists.
 */
#include "engine/reflect/AssetStore.h"

#include <fstream>
#include <sstream>

#include "engine/reflect/SceneFile.h"

namespace fw {

const char* assetKindName(AssetKind kind) {
    switch (kind) {
    case AssetKind::Material: return "material";
    case AssetKind::Mesh: return "mesh";
    case AssetKind::Texture: return "texture";
    case AssetKind::Sprite: return "sprite";
    case AssetKind::AudioClip: return "audio clip";
    case AssetKind::Font: return "font";
    }
    return "asset";
}

std::vector<std::string> AssetStore::readBuildList() const {
    auto file = dir_ / "build.json";
    std::ifstream in(file);
    if (!in) throw LoadError(file.string() + ": cannot open the build list");
    std::stringstream ss;
    ss << in.rdbuf();
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(ss.str());
    } catch (const nlohmann::json::parse_error& e) {
        throw LoadError(file.string() + ": not valid JSON: " + e.what());
    }
    // The tests run in this order because indexing a non-object by key throws the JSON library's
    // own error, not LoadError. An empty array passes and gives an empty list.
    if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array())
        throw LoadError(file.string() + ": expected {\"scenes\": [names in build order]}");
    std::vector<std::string> out;
    for (const auto& s : j["scenes"]) {
        if (!s.is_string()) throw LoadError(file.string() + ": field 'scenes': every entry must be a scene name");
        out.push_back(s.get<std::string>());
    }
    return out;
}

std::shared_ptr<const SceneData> AssetStore::scene(std::string_view name, const ClassRegistry& classes) {
    if (auto it = scenes_.find(name); it != scenes_.end()) return it->second;
    auto data = std::make_shared<SceneData>();
    readObjectFile(dir_ / "scenes" / (std::string(name) + ".json"), *data, classes, *this);
    // Stored only after a successful read, so a failed scene is read again on the next request.
    scenes_.emplace(std::string(name), data);
    return data;
}

std::shared_ptr<const TemplateData> AssetStore::templ(std::string_view name, const ClassRegistry& classes) {
    if (auto it = templates_.find(name); it != templates_.end()) {
        // A null entry means an outer call is still reading this name: a template a using b, which
        // uses a, stops here instead of recursing without end.
        if (!it->second) throw LoadError("template '" + std::string(name) + "' refers to itself");
        return it->second;
    }
    if (name.find("..") != std::string_view::npos || name.find('/') == 0)
        throw LoadError("template name '" + std::string(name) + "' is not a plain name");
    templates_.emplace(std::string(name), nullptr); // marks it as being read
    auto data = std::make_shared<TemplateData>();
    try {
        readObjectFile(dir_ / "templates" / (std::string(name) + ".json"), *data, classes, *this);
        if (data->objects.size() != 1)
            throw LoadError(data->file + ": a template holds exactly one object in \"objects\"");
    } catch (...) {
        // Left in place, the null marker would make a later request report a cycle instead of the
        // real error.
        templates_.erase(templates_.find(name));
        throw;
    }
    templates_[std::string(name)] = data;
    return data;
}

void AssetStore::setAssetCheck(AssetKind kind, std::function<bool(std::string_view)> exists) {
    checks_[kind] = std::move(exists);
}

bool AssetStore::assetExists(AssetKind kind, std::string_view name) const {
    auto it = checks_.find(kind);
    // A kind with no registered check counts as existing.
    return it == checks_.end() || it->second(name);
}

} // namespace fw
