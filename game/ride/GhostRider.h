#pragma once
// The best ride so far riding along, translucent, a little behind the rider's lane: each physics
// step it takes the pose the best ride's rider had at the same step. It also hands this ride's
// rider poses to the replay, so that this ride can be the next one's ghost.
//
// Shown while the preference "GhostEnabled" (default 1) is not 0 and the best ride lasts.
#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handles.h"

class GhostRider : public fw::Component {
  public:
    fw::ObjectRef model;         // what is shown; hidden when there is nothing to ride
    fw::Vec3 offset{0, 0, 1.4f}; // from the recorded place, so the two riders do not overlap

    void onStart() override;
    void physicsTick() override;
    void describe(fw::FieldVisitor& f) override;

  private:
    void show(bool on);
    fw::GameObject* rider_ = nullptr;
    bool enabled_ = true;
    std::size_t step_ = 0;
};
