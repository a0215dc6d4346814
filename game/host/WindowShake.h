#pragma once
// The desktop's vibration: the window jiggles by a few pixels for a moment, then goes back.
// Headless runs, fullscreen windows and window systems that do not let programs move their
// windows show nothing.
#include "engine/scene/System.h"

class WindowShake : public fw::System {
  public:
    static constexpr double kMinSeconds = 0.12; // a 5 ms buzz would be invisible
    static constexpr int kPixels = 4;

    /// Starts (or lengthens) a shake of at least the given length.
    void start(fw::Runtime& rt, double seconds);
    /// Ends a shake at once, putting the window back.
    void stop();
    bool shaking() const { return until_ > 0; }

    void afterInput(fw::Runtime& rt) override;

  private:
    double until_ = 0; // unscaled time at which the shake ends; 0: none
    int homeX_ = 0, homeY_ = 0;
    int step_ = 0;
};
