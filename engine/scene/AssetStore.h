#pragma once
// The asset folder: the build list, scene and template files, and named assets.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/reflect/Fields.h"
#include "engine/scene/SceneFile.h"

namespace fw {

struct SceneData;
struct TemplateData;
class ClassRegistry;

class AssetStore {
  public:
    explicit AssetStore(std::filesystem::path dir) : dir_(std::move(dir)) {}
    const std::filesystem::path& dir() const { return dir_; }
    std::filesystem::path path(std::string_view relative) const { return dir_ / relative; }

    /// The scene names of build.json in build order; throws LoadError when it is bad.
    std::vector<std::string> readBuildList() const;
    /// Parsed and checked scene file assets/scenes/NAME.json (cached).
    std::shared_ptr<const SceneData> scene(std::string_view name, const ClassRegistry& classes);
    /// Parsed and checked template assets/templates/NAME.json (cached).
    std::shared_ptr<const TemplateData> templ(std::string_view name, const ClassRegistry& classes);

    /// What one scene or template file may make (tests lower it).
    const ObjectLimits& objectLimits() const { return limits_; }
    void setObjectLimits(const ObjectLimits& limits) { limits_ = limits; }

    /// Systems that own a kind of asset say which names exist (materials, meshes, clips...).
    void setAssetCheck(AssetKind kind, std::function<bool(std::string_view)> exists);
    bool assetExists(AssetKind kind, std::string_view name) const; // true when no check is set

  private:
    std::filesystem::path dir_;
    std::map<std::string, std::shared_ptr<const SceneData>, std::less<>> scenes_;
    std::map<std::string, std::shared_ptr<const TemplateData>, std::less<>> templates_;
    std::map<AssetKind, std::function<bool(std::string_view)>> checks_;
    ObjectLimits limits_;
    int templatesReading_ = 0; // templates inside templates being read
};

/// Throws LoadError unless name is a relative name inside its folder: parts joined by '/' when
/// nested is true, none of them empty, "." or "..", and no backslash or NUL.
void checkAssetName(std::string_view name, std::string_view kind, bool nested);

const char* assetKindName(AssetKind kind);

} // namespace fw
