#pragma once
// Reading a component's fields from a scene file's JSON through its field description: once
// against a scratch instance when the file is checked, and again when its objects are built.
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/reflect/ClassRegistry.h"
#include "engine/reflect/Fields.h"
#include "engine/reflect/Template.h"
#include "engine/scene/AssetStore.h"
#include "engine/scene/Handles.h"
#include "engine/scene/SceneFile.h"

namespace fw {

/// Where in a file a value was read: every error names the file, the object's path, the
/// component and the field.
struct Where {
    std::string file;
    std::string object; // hierarchy path inside the file
    std::string component;
    std::string field;

    [[noreturn]] void fail(const std::string& what) const;
};

std::string joinPath(const std::string& parent, const std::string& name);
std::string readString(const nlohmann::json& j, const Where& w);
/// A "transform" entry's position, rotation (Euler degrees) and scale; what it leaves out keeps
/// the value passed in.
void readTransform(const nlohmann::json& t, const Where& w, Vec3* pos, Vec3* rot, Vec3* scale);

/// Resolves "Top/Child/..." paths in a file's checked descriptions.
struct DescScope {
    const std::vector<ObjectDesc>* descs = nullptr;
    const ObjectDesc* findDesc(std::string_view path) const;
};

/// A reference read from a file, resolved once the file's objects exist.
struct PendingRef {
    ObjectRef* object = nullptr;
    ComponentRefBase* component = nullptr;
    std::string path;
    Where where;
};

class Component;

/// Reads a component's entry `j` into c through c's description and refuses a field the
/// description does not name. References are queued in pending; with a scope (checking a file
/// against a scratch instance) their paths are resolved there at once.
void loadFields(Component& c, const nlohmann::json& j, const Where& w, AssetStore& assets,
                const ClassRegistry& classes, std::vector<PendingRef>& pending,
                const DescScope* check = nullptr);

} // namespace fw
