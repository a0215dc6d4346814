#pragma once
// Pulses its object's local scale on sine waves about the scale it started with.
#include "engine/math/Math.h"
#include "game/core/Tovi.h"
#include "game/track/DecorationSight.h"

class TrignometricScale : public Tovi {
  public:
    fw::Vec3 ThisScale{1, 1, 1};     // the scale set in the last frame tick
    fw::Vec3 Speed{0, 0, 0};         // amplitude, per axis
    fw::Vec3 Frequency{0, 0, 0};     // radians per second, per axis
    fw::Vec3 startingScale{1, 1, 1}; // local scale before the first frame tick

    void describe(fw::FieldVisitor& f) override;
    void onStart() override;
    void frameTick() override;

  private:
    DecorationSight sight_;
};
