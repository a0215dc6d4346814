#pragma once
// Spins its object at a steady rate about its own or the world's axes.
#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"
#include "game/track/DecorationSight.h"
#include "game/track/EulerTurn.h"

class ObjectRotate : public fw::Component {
  public:
    fw::Vec3 speedVector{0, 0, 0};     // degrees per second, per axis
    fw::Space space = fw::Space::Self; // own axes or world axes

    void describe(fw::FieldVisitor& f) override;
    void onStart() override;
    void frameTick() override;

  private:
    EulerTurn turn_;
    DecorationSight sight_;
};
