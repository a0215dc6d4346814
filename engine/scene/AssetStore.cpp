/*
 * Turns names into parsed scene and template files below one asset folder and keeps each result
 * for later calls. A name is looked up in the cache first, then checked, then read through
 * readObjectFile, which is handed this store so that reading one template can ask templ for
 * another. A null entry in the template cache marks a read under way, which is how a template that
 * refers to itself is noticed. Whether other named assets exist is answered by callbacks
 * registered per kind.
 */
#include "engine/scene/AssetStore.h"

#include <algorithm>

#include "engine/app/Utf8Text.h"

#include "engine/scene/SceneFile.h"

namespace fw {

const char* assetKindName(AssetKind kind) {
    switch (kind) {
    case AssetKind::Material:
        return "material";
    case AssetKind::Mesh:
        return "mesh";
    case AssetKind::Texture:
        return "texture";
    case AssetKind::Sprite:
        return "sprite";
    case AssetKind::AudioClip:
        return "audio clip";
    case AssetKind::Font:
        return "font";
    }
    // Reached only by a value outside the cases above; with no default case, a compiler can warn
    // when an enumerator is missed.
    return "asset";
}

void checkAssetName(std::string_view name, std::string_view kind, bool nested) {
    auto refuse = [&](const char* why) {
        throw LoadError(std::string(kind) + " name '" + escapeInvalidUtf8(name) + "' " + why);
    };
    if (name.empty()) refuse("is empty");
    if (name.find('\0') != std::string_view::npos || name.find('\\') != std::string_view::npos)
        refuse("holds a NUL or a backslash");
    if (!nested && name.find('/') != std::string_view::npos) refuse("is not a plain name (no '/')");
    // The bound is <= so that a trailing slash is caught: for "a/" the second round starts at 2,
    // the name's size, and finds an empty part. After the last part, from becomes size + 1 and the
    // loop ends.
    for (std::size_t from = 0; from <= name.size();) {
        const std::size_t slash = std::min(name.find('/', from), name.size());
        const std::string_view part = name.substr(from, slash - from);
        if (part.empty() || part == "." || part == "..") refuse("must stay inside its folder");
        from = slash + 1;
    }
}

std::vector<std::string> AssetStore::readBuildList() const {
    auto file = dir_ / "build.json";
    const nlohmann::json j = readJsonFile(file);
    if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array())
        throw LoadError(file.string() + ": expected {\"scenes\": [names in build order]}");
    std::vector<std::string> out;
    for (const auto& s : j["scenes"]) {
        if (!s.is_string())
            throw LoadError(file.string() + ": field 'scenes': every entry must be a scene name");
        // Caught and thrown again only to put the file and field in front of the message.
        try {
            checkAssetName(s.get<std::string>(), "scene", false);
        } catch (const LoadError& e) {
            throw LoadError(file.string() + ": field 'scenes': " + e.what());
        }
        out.push_back(s.get<std::string>());
    }
    return out;
}

std::shared_ptr<const SceneData> AssetStore::scene(std::string_view name, const ClassRegistry& classes) {
    if (auto it = scenes_.find(name); it != scenes_.end()) return it->second;
    checkAssetName(name, "scene", false);
    auto data = std::make_shared<SceneData>();
    readObjectFile(dir_ / "scenes" / (std::string(name) + ".json"), *data, classes, *this);
    // Stored only after the read succeeded, so a failed read leaves no entry and the next call
    // tries again.
    scenes_.emplace(std::string(name), data);
    return data;
}

std::shared_ptr<const TemplateData> AssetStore::templ(std::string_view name, const ClassRegistry& classes) {
    if (auto it = templates_.find(name); it != templates_.end()) {
        // If A holds B and B holds A, reading B asks for A while A's entry is still null, and ends
        // here instead of recursing.
        if (!it->second) throw LoadError("template '" + std::string(name) + "' refers to itself");
        return it->second;
    }
    checkAssetName(name, "template", true);
    // Checked before the marker and the counter are set, so this throw has nothing to undo. With a
    // limit of 2, a third read inside two others is refused.
    if (templatesReading_ >= limits_.maxTemplateDepth)
        throw LoadError("templates hold templates more than " + std::to_string(limits_.maxTemplateDepth) +
                        " levels deep");
    templates_.emplace(std::string(name), nullptr); // marks it as being read
    ++templatesReading_;
    auto data = std::make_shared<TemplateData>();
    try {
        readObjectFile(dir_ / "templates" / (std::string(name) + ".json"), *data, classes, *this);
        if (data->objects.size() != 1)
            throw LoadError(data->file + ": a template holds exactly one object in \"objects\"");
    } catch (...) {
        // Both steps must be undone: a marker left behind would make the next call report a
        // self-reference, and a raised counter would use up depth for good.
        --templatesReading_;
        templates_.erase(templates_.find(name));
        throw;
    }
    --templatesReading_;
    templates_[std::string(name)] = data;
    return data;
}

// A second call for the same kind replaces the first. The function must not be empty, since
// assetExists calls it without testing it.
void AssetStore::setAssetCheck(AssetKind kind, std::function<bool(std::string_view)> exists) {
    checks_[kind] = std::move(exists);
}

bool AssetStore::assetExists(AssetKind kind, std::string_view name) const {
    auto it = checks_.find(kind);
    return it == checks_.end() || it->second(name);
}

} // namespace fw
