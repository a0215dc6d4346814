#pragma once
// Turns the rider's animator triggers into poses: "Pedal" sits the rider up on the pedals,
// "Duck" crouches them low over the bars for a moment.
#include "engine/scene/Component.h"
#include "engine/scene/Handles.h"

class RiderPose : public fw::Component {
  public:
    fw::ObjectRef pedalPose;  // the figure sitting up
    fw::ObjectRef duckPose;   // the figure crouched
    float duckSeconds = 0.9f; // as long as the body collider is off

    void onActivate() override;
    /// The animator's trigger: "Pedal" or "Duck"; others are ignored.
    void OnAnimatorTrigger(std::string_view trigger);
    void SitUp();

    void describe(fw::FieldVisitor& f) override;

  private:
    void show(bool ducked);
};
