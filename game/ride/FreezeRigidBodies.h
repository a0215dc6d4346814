#pragma once
// Lets the physical bodies below it settle for two seconds, then freezes them in place for good.
#include "engine/scene/Component.h"

class FreezeRigidBodies : public fw::Component {
  public:
    static constexpr float kSettleTime = 2.0f;

    void onStart() override;
    /// Locks every active body on this object and below, without gravity and heavily damped.
    void Freeze();

    void describe(fw::FieldVisitor& f) override;
};
