#pragma once
// Draws a mesh with materials at its object's transform.
//
// `mesh` names a built-in shape ("Box", "Cylinder", "Sphere", "Capsule", "Plane", ...) or a
// composite from the mesh library; `materials` holds one material name per slot of the mesh
// (a mesh with more slots than names uses the last name). The component's enabled flag is the
// renderer's: a disabled renderer draws nothing, whatever its object does.
//
// Materials are shared with the library until this renderer writes to one: material(),
// setColor() and setTexture() make the renderer its own copy of that slot's material on first
// use, so other renderers are unaffected. setMaterial() and changing `materials` go back to the
// shared material of the new name.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/reflect/Fields.h"
#include "engine/scene/Component.h"

namespace fw {

class Material;
struct Mesh;
class Renderer;

class MeshRenderer : public Component {
  public:
    AssetRef mesh{"Box"};
    std::vector<AssetRef> materials;
    bool castShadows = true;
    bool receiveShadows = true;

    void describe(FieldVisitor& f) override;
    void onActivate() override; // joins the renderer's draw list
    void onDeactivate() override;

    /// The mesh as the renderer draws it; nullptr when the name is unknown.
    const Mesh* meshData();
    /// A coarser cut of the same mesh, for its shadow and the simplest quality level.
    const Mesh* coarseMeshData();
    int materialCount() const { return static_cast<int>(materials.size()); }
    /// The library's material of a slot (shared with every renderer that names it).
    std::shared_ptr<Material> sharedMaterial(int slot = 0);
    /// This renderer's own copy of a slot's material, made on first use.
    Material& material(int slot = 0);
    /// Whether the slot already has its own copy.
    bool hasOwnMaterial(int slot = 0) const;
    /// What the slot draws with: its own copy if it has one, else the shared material.
    const Material& drawnMaterial(int slot);

    /// Uses the library's material of that name in a slot (dropping the slot's own copy).
    void setMaterial(std::string_view name, int slot = 0);
    /// Uses a given material as the slot's shared one (e.g. one of a list of library materials).
    void setSharedMaterial(std::shared_ptr<Material> m, int slot = 0);
    /// Sets a colour property on the slot's own copy ("_TintColor", "_Color", ...).
    void setColor(std::string_view property, const Color& c, int slot = 0);
    Color getColor(std::string_view property, int slot = 0);
    /// Sets a texture property (by texture asset name) on the slot's own copy ("_mask3", ...).
    void setTexture(std::string_view property, std::string_view textureName, int slot = 0);

  private:
    struct Slot {
        std::string name; // the `materials` entry it was made from
        std::shared_ptr<Material> shared;
        std::shared_ptr<Material> own;
    };
    Slot& slotAt(int slot);
    Renderer* renderer() const;

    std::vector<Slot> slots_;
    std::string meshName_;
    const Mesh* mesh_ = nullptr;
    const Mesh* coarseMesh_ = nullptr;
    Renderer* registeredWith_ = nullptr;
    std::size_t listedAt_ = 0; // its place in the renderer's list while registered
    friend class Renderer;
};

} // namespace fw
