#pragma once
// An alternative follow camera whose step is run on request (UpdateCam), not by itself.
#include "engine/math/Math.h"
#include "engine/scene/Component.h"

class CameraController : public fw::Component {
  public:
    fw::Vec3 offset{0, 0, 0};
    fw::ObjectRef target;
    float followY = 0;

    /// One follow step: eases the height quickly towards the target's and follows x and z.
    void UpdateCam();
    void describe(fw::FieldVisitor& f) override;
};
