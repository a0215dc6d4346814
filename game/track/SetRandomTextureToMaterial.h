#pragma once
// Each time its object is activated, gives one renderer's own material a texture drawn from a
// list (other objects keep theirs).
#include <string>
#include <vector>

#include "engine/reflect/Fields.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handles.h"

class SetRandomTextureToMaterial : public fw::Component {
  public:
    std::vector<fw::AssetRef> Tex;
    fw::ComponentRef<fw::MeshRenderer> render;
    std::string TextureName = "_mask3";

    void describe(fw::FieldVisitor& f) override;
    void onActivate() override;
};
