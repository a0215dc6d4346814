/*
 * Picks a random index into the list on start and hands that entry's name to the renderer; without
 * a renderer or materials the object keeps its look.
 */
#include "game/track/MaterialRandomChanger.h"

#include "engine/app/Random.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"

void MaterialRandomChanger::describe(fw::FieldVisitor& f) {
    fw::Component::describe(f);
    f.field("materials", fw::AssetKind::Material, materials);
}

void MaterialRandomChanger::onStart() {
    auto* renderer = gameObject().getComponent<fw::MeshRenderer>();
    if (!renderer || materials.empty()) return;
    const int i = random().range(0, static_cast<int>(materials.size()));
    renderer->setMaterial(materials[static_cast<std::size_t>(i)].name);
}
