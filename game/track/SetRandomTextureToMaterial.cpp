/*
 * Draws one list entry on activation and passes its asset name to the renderer under TextureName.
 */
#include "game/track/SetRandomTextureToMaterial.h"

#include "engine/app/Random.h"
#include "game/core/ToviHelper.h"

void SetRandomTextureToMaterial::describe(fw::FieldVisitor& f) {
    fw::Component::describe(f);
    f.field("Tex", fw::AssetKind::Texture, Tex);
    f.field("render", render);
    f.field("TextureName", TextureName);
}

void SetRandomTextureToMaterial::onActivate() {
    // Without a renderer or any textures the material stays as it was.
    if (!render || Tex.empty()) return;
    render->setTexture(TextureName, ToviHelper::GetOneFromArray(Tex, random()).name);
}
