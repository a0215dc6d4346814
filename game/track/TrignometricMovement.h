#pragma once
// Swings its object about the start position on sine waves along X, Y or both.
#include "engine/math/Math.h"
#include "game/core/Tovi.h"

enum class MovementMode { Horizontal = 0, Vertical = 1, Diagonal = 2 };

class TrignometricMovement : public Tovi {
  public:
    MovementMode movementMode = MovementMode::Horizontal;
    fw::Vec3 StartPosition{0, 0, 0};
    fw::Vec3 Frequency{0, 0, 0}; // radians per second, per axis (z unused)
    fw::Vec3 Distance{0, 0, 0};  // amplitude in world units, per axis (z unused)
    fw::Vec3 Position{0, 0, 0};  // the position set in the last frame tick

    void describe(fw::FieldVisitor& f) override;
    void onStart() override;
    void frameTick() override;
};
