#pragma once
// Tints each listed material with a colour drawn from a list, once, before the first frame. The
// shared materials themselves change, so every object drawn with them changes with them.
#include <vector>

#include "engine/math/Math.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/Component.h"

/// One entry of the colour list; written {"color": [r, g, b, a]} or {"color": "#rrggbb"}.
struct MeterialcolorChangeColor {
    fw::Color color;
    void describe(fw::FieldVisitor& f) { f.field("color", color); }
};

class MeterialcolorChange : public fw::Component {
  public:
    std::vector<fw::AssetRef> materials;
    std::vector<MeterialcolorChangeColor> Colors;

    void describe(fw::FieldVisitor& f) override;
    void onStart() override;
};
