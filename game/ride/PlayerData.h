#pragma once
// A stored set of rider tuning values; the ride itself reads its rider controller's fields.
#include "engine/scene/Component.h"

class PlayerData : public fw::Component {
  public:
    float ForwardMoveSpeed = 0;
    float SideMoveSpeed = 0;
    float MeshRotationSpeed = 100;
    float MoveBendVal = 32;
    float meshRotationInterpol = 32;
    float TouchMoveSpeed = 20;
    float DeadSpinRotation = 1000;
    bool ignoreDeath = false;

    void describe(fw::FieldVisitor& f) override;
};
