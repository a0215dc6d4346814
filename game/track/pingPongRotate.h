#pragma once
// Swings its object about its local Z: the speed turns sign at a fixed interval and eases over
// to the new sign, and each turn starts again from the rest angle.
#include "engine/math/Math.h"
#include "game/core/Tovi.h"

class pingPongRotate : public Tovi {
  public:
    fw::Vec2 InvokeTime{0, 0}; // x: first turn after, y: then every, seconds
    float rotateSpeed = 10.0f; // degrees per second; its sign flips at each turn
    float catchUp = 0;         // the eased speed actually applied
    float catchUpSpeed = 1.0f; // how quickly catchUp follows rotateSpeed
    fw::Vec3 rotar{0, 0, 0};   // local Euler angles, degrees

    void describe(fw::FieldVisitor& f) override;
    void onStart() override;
    void frameTick() override;
    /// Flips the speed's sign and returns the swing to its rest angle.
    void InverseSpeed();
};
