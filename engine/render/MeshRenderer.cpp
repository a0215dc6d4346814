/*
 * Resolves a renderer's mesh and material names into the data that gets drawn, and keeps the
 * results until a name changes. The public names can be edited at any time, so the accessors
 * compare them with the names last resolved instead of relying on a change notice. Material access
 * mostly goes through slotAt(), which refreshes a slot; writes then go to the slot's own copy,
 * while reads take that copy or else the shared material.
 */
#include "engine/render/MeshRenderer.h"

#include <algorithm>

#include "engine/render/Material.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"

namespace fw {

void MeshRenderer::describe(FieldVisitor& f) {
    Component::describe(f);
    f.field("mesh", AssetKind::Mesh, mesh);
    f.field("materials", AssetKind::Material, materials);
    f.field("castShadows", castShadows);
    f.field("receiveShadows", receiveShadows);
}

Renderer* MeshRenderer::renderer() const {
    return runtime().system<Renderer>();
}

void MeshRenderer::onActivate() {
    // Remembered so that onDeactivate() leaves the same renderer it joined, without looking it up
    // again.
    registeredWith_ = renderer();
    if (registeredWith_) registeredWith_->addRenderer(this);
}

void MeshRenderer::onDeactivate() {
    if (registeredWith_) registeredWith_->removeRenderer(this);
    registeredWith_ = nullptr;
}

const Mesh* MeshRenderer::meshData() {
    // A null result is not treated as settled: an unknown name is looked up again on each call, so
    // a mesh added later is found.
    if (mesh.name != meshName_ || !mesh_) {
        meshName_ = mesh.name;
        Renderer* r = renderer();
        mesh_ = r ? r->meshes().find(meshName_) : nullptr;
        coarseMesh_ = r ? r->meshes().find(meshName_, MeshDetail::Low) : nullptr;
    }
    return mesh_;
}

const Mesh* MeshRenderer::coarseMeshData() {
    // Called for its side effect: it refreshes both cuts when the name has changed.
    meshData();
    return coarseMesh_;
}

MeshRenderer::Slot& MeshRenderer::slotAt(int slot) {
    if (materials.empty()) materials.push_back(AssetRef{""});
    // With two materials, slot 5 gives index 1 and slot -1 gives index 0. The list is never empty
    // here, so the upper bound is at least 0.
    const auto i = static_cast<std::size_t>(std::clamp(slot, 0, static_cast<int>(materials.size()) - 1));
    if (slots_.size() < materials.size()) slots_.resize(materials.size());
    Slot& s = slots_[i];
    if (!s.shared || s.name != materials[i].name) {
        // A new name (from a file, a copy or game code) means the library's material again.
        s.name = materials[i].name;
        s.own.reset();
        Renderer* r = renderer();
        s.shared = r ? r->material(s.name) : nullptr;
        // Unknown names (or no renderer at all) still give a material to read and write.
        if (!s.shared) s.shared = std::make_shared<Material>(s.name);
    }
    return s;
}

std::shared_ptr<Material> MeshRenderer::sharedMaterial(int slot) {
    return slotAt(slot).shared;
}

Material& MeshRenderer::material(int slot) {
    Slot& s = slotAt(slot);
    if (!s.own) s.own = std::make_shared<Material>(*s.shared);
    return *s.own;
}

// Stays const by not refreshing the slot, so it must compare names itself: after a rename, the old
// copy lingers until slotAt() next runs.
bool MeshRenderer::hasOwnMaterial(int slot) const {
    if (materials.empty()) return false;
    const auto i = static_cast<std::size_t>(std::clamp(slot, 0, static_cast<int>(materials.size()) - 1));
    return i < slots_.size() && slots_[i].own && slots_[i].name == materials[i].name;
}

const Material& MeshRenderer::drawnMaterial(int slot) {
    Slot& s = slotAt(slot);
    return s.own ? *s.own : *s.shared;
}

void MeshRenderer::setMaterial(std::string_view name, int slot) {
    // Unlike slotAt(), which falls back to the last entry, this grows the list: slot 2 on a list
    // of one leaves three entries, the middle one default.
    slot = std::max(slot, 0);
    if (materials.size() <= static_cast<std::size_t>(slot))
        materials.resize(static_cast<std::size_t>(slot) + 1);
    materials[static_cast<std::size_t>(slot)].name = std::string(name);
    slotAt(slot);
}

void MeshRenderer::setSharedMaterial(std::shared_ptr<Material> m, int slot) {
    if (!m) return;
    slot = std::max(slot, 0);
    if (materials.size() <= static_cast<std::size_t>(slot))
        materials.resize(static_cast<std::size_t>(slot) + 1);
    materials[static_cast<std::size_t>(slot)].name = m->name;
    if (slots_.size() < materials.size()) slots_.resize(materials.size());
    Slot& s = slots_[static_cast<std::size_t>(slot)];
    // Storing the same name here and in `materials` makes slotAt() see the slot as current;
    // otherwise it would swap the given material for the library's.
    s.name = m->name;
    s.shared = std::move(m);
    s.own.reset();
}

void MeshRenderer::setColor(std::string_view property, const Color& c, int slot) {
    material(slot).setColor(property, c);
}

Color MeshRenderer::getColor(std::string_view property, int slot) {
    // Reads through drawnMaterial(), so asking for a colour doesn't give the slot its own copy.
    return drawnMaterial(slot).getColor(property);
}

void MeshRenderer::setTexture(std::string_view property, std::string_view textureName, int slot) {
    material(slot).setTexture(property, textureName);
}

} // namespace fw
