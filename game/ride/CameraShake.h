#pragma once
// Jiggles a camera for as long as the shared shake time (GameState::shake) lasts, only at normal
// game speed.
#include "engine/math/Math.h"
#include "engine/scene/Component.h"

class CameraShake : public fw::Component {
  public:
    fw::ObjectRef camTransform; // empty: this object's own transform
    float shakeAmount = 0.7f;
    float decreaseFactor = 1.0f;
    fw::Vec3 originalPos{0, 0, 0};

    void onCreate() override;
    void onActivate() override;
    void frameTick() override;
    void describe(fw::FieldVisitor& f) override;
};
