#pragma once
// Turns its object every frame tick by a sine-shaped angle about its own axes. The turn is not
// scaled by the frame time, so it adds up: a small Speed gives a sway, a start angle a spin.
#include "engine/math/Math.h"
#include "game/core/Tovi.h"
#include "game/track/DecorationSight.h"
#include "game/track/EulerTurn.h"

class TrignometricRotation : public Tovi {
  public:
    fw::Vec3 Rotation{0, 0, 0};         // the turn applied in the last frame tick, degrees
    fw::Vec3 Speed{0, 0, 0};            // amplitude in degrees, per axis
    fw::Vec3 Frequency{0, 0, 0};        // radians per second, per axis
    fw::Vec3 startingRotation{0, 0, 0}; // world Euler angles before the first frame tick

    void describe(fw::FieldVisitor& f) override;
    void onStart() override;
    void frameTick() override;

  private:
    EulerTurn turn_;
    DecorationSight sight_;
};
