#pragma once
// Brings a UI panel in each time it is activated: it starts displaced by `offset` (and scaled by
// `fromScale`) and eases back to where the scene put it over `duration` seconds of game time.
#include "engine/math/Math.h"
#include "engine/scene/Component.h"

namespace fw {
class UiRect;
}

class HudSlideIn : public fw::Component {
public:
    fw::Vec2 offset{0, 0};    // canvas units from the rest position at the start
    float fromScale = 1;      // scale at the start
    float duration = 0.45f;   // seconds

    void onActivate() override;
    void frameTick() override;
    void onDeactivate() override;   // leaves the panel at rest

    void describe(fw::FieldVisitor& f) override;

private:
    void apply(float fraction);

    bool haveRest_ = false;
    fw::Vec2 rest_{0, 0};
    float elapsed_ = 0;
};
