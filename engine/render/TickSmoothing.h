#pragma once
// Draws its object between physics ticks. A parent moved only on physics ticks (a rigid body, a
// camera that follows one) jumps in steps of 0.02 s, which judder on 60 Hz frames; this component
// shifts its own object (a visual child, a camera under a rig) each frame so that it is drawn
// where the parent was part-way between its last two tick positions, as far as the time since the
// last step goes. The parent's transform, which the ticks compute and read, is left untouched;
// the object is back at its own place whenever a physics tick runs.
#include "engine/math/Math.h"
#include "engine/scene/Component.h"

namespace fw {

class TickSmoothing : public Component {
  public:
    void onActivate() override;
    void physicsTick() override; // back at rest; counts the steps
    void lateTick() override;    // drawn part-way between the parent's last two tick positions

    void describe(FieldVisitor& f) override;

  private:
    Vec3 rest_{0, 0, 0};   // the object's own local position
    Vec3 before_{0, 0, 0}; // the parent's world position one physics step ago
    Vec3 seen_{0, 0, 0};   // ... and at the last frame
    bool haveSeen_ = false;
    int steps_ = 0; // physics steps since the last frame
};

} // namespace fw
