#pragma once
// Leapfrogs a fixed set of background pieces forward as the camera advances along +X, so the
// scenery never runs out and nothing is created during the ride. A camera that jumps far ahead
// gets every leap owed at once, so the layer stands around it as if it had ridden there.
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Handles.h"

class TripleTransformRepeater : public fw::Component {
  public:
    float ChangeTrackingDistance = 0;      // camera advance along X that triggers a leap
    float DistanceToChange = 0;            // how far a piece moves per leap, along its own X
    std::vector<fw::ObjectRef> transforms; // the pieces, leapt in this order, cyclically
    fw::ObjectRef TrackingTrans;           // the main camera, found before the first frame tick
    float lastPos = 0;                     // camera X at the last leap
    int CurrentTransID = 0;                // the piece that leaps next

    void describe(fw::FieldVisitor& f) override;
    void onStart() override;
    void lateTick() override;

  private:
    void leap(float distance); // moves the next piece along its own X
    void catchUp(float x);     // the leaps owed to a camera that jumped far ahead
};
