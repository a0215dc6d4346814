#pragma once
// Fades a whole UI subtree and can make it let touches through.
#include "engine/scene/Component.h"

namespace fw {

class CanvasGroup : public Component {
  public:
    float alpha = 1;            // multiplies the drawn alpha of every element below
    bool blocksRaycasts = true; // false: nothing below catches touches

    void describe(FieldVisitor& f) override;
};

} // namespace fw
