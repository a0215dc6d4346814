#pragma once
// Scene and template files: JSON descriptions of object trees, checked when read.
//
//   { "objects": [ { "name": "Rider", "tag": "Player", "active": true,
//                    "transform": { "position": [0, 5, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1] },
//                    "components": [ { "type": "RigidBody", "mass": 80 } ],
//                    "children": [ ... ] },
//                  { "template": "Coin", "name": "Coin 1", "transform": { ... } } ] }
//
// A template file has the same shape with exactly one entry in "objects". Field values follow
// the field's type: numbers, strings, [x, y, z] vectors, [r, g, b, a] colours, arrays for
// lists, objects for records; references to objects and components are paths from the file's
// top ("Rider/BackWheel"), templates are template names, assets are asset names.
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/reflect/JsonFile.h"

namespace fw {

class ClassRegistry;
class AssetStore;
class GameObject;
class Runtime;
class Transform;

struct TemplateData;

/// One object entry of a file, checked.
struct ObjectDesc {
    nlohmann::json json;                       // the entry as written, but "children"
    std::vector<ObjectDesc> children;          // "children"
    std::shared_ptr<const TemplateData> templ; // a template instance: its template
};

/// Bounds on what one file may make, so that a small file cannot make a vast tree.
struct ObjectLimits {
    std::size_t maxObjects = 50000; // per file, templates expanded
    int maxTemplateDepth = 16;      // templates holding templates
    int maxLevels = 128;            // objects inside objects, expanded
};

struct FileData {
    std::string file; // for messages
    std::vector<ObjectDesc> objects;
    std::size_t objectCount = 0; // objects made, templates expanded
    int levels = 0;              // deepest nesting made, expanded
};
struct SceneData : FileData {};
struct TemplateData : FileData {};

/// Reads and checks a file (classes, fields, types, paths, templates); throws LoadError.
void readObjectFile(const std::filesystem::path& path, FileData& out, const ClassRegistry& classes,
                    AssetStore& assets);
/// The same for text already read; `file` names it in messages.
void readObjectText(std::string_view text, const std::string& file, FileData& out,
                    const ClassRegistry& classes, AssetStore& assets);

/// Creates the file's objects under parent (or as roots), resolves references, then activates
/// them in file order unless activate is false. Returns the created top-level objects.
std::vector<GameObject*> instantiateFile(Runtime& rt, const FileData& data, Transform* parent,
                                         bool activate = true);

/// Lets a staged tree (made with activate = false) go live, activating it in hierarchy order.
void activateTree(GameObject& top);

/// Copies a live object tree (through the field descriptions); not yet activated.
GameObject& copyObject(Runtime& rt, GameObject& original, Transform* parent);

/// The fields of a component as JSON, as a scene file would hold them (for reports and tests).
nlohmann::json describeComponent(class Component& c);

} // namespace fw
