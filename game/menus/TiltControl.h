#pragma once
// Reads "Controller" as the ride starts. In tilt mode the rider leans with the Left and Right
// arrow keys or a gamepad's stick (a phone's accelerometer on the phone); taps still jump. In
// touch mode it does nothing: taps, swipes and the on-screen buttons are the whole control.
#include "engine/scene/Component.h"

class TiltControl : public fw::Component {
  public:
    float leanRate = 2.5f;     // radians per second of turn added per second at full lean
    float maxLeanSpeed = 3.0f; // radians per second the lean never pushes past
    bool tiltMode = false;     // read from "Controller" at activation

    void onActivate() override;
    void physicsTick() override;
    /// -1 … 1: back (left) to forward (right), from the keys and the stick.
    float leanInput() const;

    void describe(fw::FieldVisitor& f) override;
};
