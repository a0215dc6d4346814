#pragma once
// Bobs its object on its local Y by about a quarter unit, following smooth noise.
#include "engine/scene/Component.h"
#include "engine/scene/Handles.h"

class smoothRandomNoise : public fw::Component {
  public:
    fw::ObjectRef thisTrans; // its own object, taken before the first frame tick
    float perlinVal = 0;     // the local Y set in the last frame tick

    void describe(fw::FieldVisitor& f) override;
    void onStart() override;
    void frameTick() override;
};
