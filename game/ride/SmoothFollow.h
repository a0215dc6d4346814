#pragma once
// A chase camera: trails its target from behind at a distance and height, looking at it.
#include "engine/scene/Component.h"

class SmoothFollow : public fw::Component {
  public:
    fw::ObjectRef target;
    float distance = 10.0f;
    float height = 5.0f;
    float rotationDamping = 0;
    float heightDamping = 0;

    void lateTick() override;
    void describe(fw::FieldVisitor& f) override;
};
