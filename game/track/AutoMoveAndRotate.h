#pragma once
// Moves and turns its object at steady rates; optionally on real time, so it keeps going while
// the game is paused.
#include "engine/scene/Component.h"
#include "game/track/DecorationSight.h"
#include "game/track/EulerTurn.h"
#include "game/track/Vector3andSpace.h"

class AutoMoveAndRotate : public fw::Component {
  public:
    Vector3andSpace moveUnitsPerSecond;
    Vector3andSpace rotateDegreesPerSecond;
    bool ignoreTimescale = false;
    float m_LastRealTime = 0; // real seconds since start-up at the last tick

    void describe(fw::FieldVisitor& f) override;
    void onStart() override;
    void frameTick() override;

  private:
    EulerTurn turn_;
    DecorationSight sight_;
};
