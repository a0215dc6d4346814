#pragma once
// Gives the renderer on its object one material drawn from a list, once, before the first frame.
#include <vector>

#include "engine/reflect/Fields.h"
#include "engine/scene/Component.h"

class MaterialRandomChanger : public fw::Component {
  public:
    std::vector<fw::AssetRef> materials;

    void describe(fw::FieldVisitor& f) override;
    void onStart() override;
};
