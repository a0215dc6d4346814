/*
 * Looks up the listed materials through the runtime's renderer and sets their tint, doing nothing
 * without a renderer or colours.
 */
#include "game/track/MeterialcolorChange.h"

#include "engine/app/Random.h"
#include "engine/render/Material.h"
#include "engine/render/RenderModule.h"
#include "engine/scene/Runtime.h"

void MeterialcolorChange::describe(fw::FieldVisitor& f) {
    fw::Component::describe(f);
    f.field("materials", fw::AssetKind::Material, materials);
    fw::records(f, "Colors", Colors);
}

void MeterialcolorChange::onStart() {
    fw::Renderer* renderer = fw::rendererOf(runtime());
    if (!renderer || Colors.empty()) return;
    for (const fw::AssetRef& name : materials) {
        // Drawn afresh for each material, so two may share a colour; a name that finds no material
        // still uses up a draw.
        const int i = random().range(0, static_cast<int>(Colors.size()));
        if (std::shared_ptr<fw::Material> m = renderer->material(name.name))
            m->setColor("_TintColor", Colors[static_cast<std::size_t>(i)].color);
    }
}
