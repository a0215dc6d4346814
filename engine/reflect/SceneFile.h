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
#include <vector>

#include <nlohmann/json.hpp>

namespace fw {

class ClassRegistry;
class AssetStore;
class GameObject;
class Runtime;
class Transform;

/// A bad scene, template or asset file; the message names the file, object path and field.
class LoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// One object entry of a file, checked.
struct ObjectDesc {
    nlohmann::json json;                                      // the entry as written
    std::vector<ObjectDesc> children;                         // "children", or the template's
};

struct FileData {
    std::string file;                                         // for messages
    std::vector<ObjectDesc> objects;
};
struct SceneData : FileData {};
struct TemplateData : FileData {};

/// Reads and checks a file (classes, fields, types, paths, templates); throws LoadError.
void readObjectFile(const std::filesystem::path& path, FileData& out, const ClassRegistry& classes,
                    AssetStore& assets);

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
