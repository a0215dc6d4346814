#pragma once
// Fades a whole UI subtree (every image and text element below its object, its own included)
// each time the object is activated: in, out, or in and then back to invisible. The fades are
// cross-fades of the elements' display alpha on unscaled time, so they run while the game is
// paused; the waits before them (Delay, TimeStayAt1) count game time. "Invisible" is alpha 0.01.
#include <cstdint>

#include "engine/scene/Component.h"

enum class FadeType : std::int32_t { FadeIn, FadeOut, Fade0To1to0 };

class ToviUIFadeOutNIn : public fw::Component {
  public:
    FadeType fadeType = FadeType::FadeIn;
    float TimeDuration = 4;             // seconds of the fade to 1 or to 0
    float TimeStayAt1 = 4;              // Fade0To1to0: from the start of the fade-in to the drop
    float Delay = 0;                    // wait after activation before the fade
    bool SetAlphaToZeroOnEnable = true; // invisible at once on activation

    void onActivate() override;

    /// Fades every active image, then every active text of the subtree to 0.01 over 0.01 s.
    void SetAlphaToZero();
    /// Fades every active image, then every active text of the subtree to alpha over duration.
    void changeImageNText(float alpha, float duration);
    /// Runs the configured fade.
    void BeginAlpha();

    void describe(fw::FieldVisitor& f) override;
};
