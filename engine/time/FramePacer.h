#pragma once
// Spaces a window's frames to a target rate: after each frame it says how long to sleep so that
// frames end one period apart.
//
// Frames keep to a grid of periods, so a frame that ends a little late makes the next sleep a
// little shorter and the average rate holds. A late frame never sleeps: it is shown at once, and
// a frame more than a whole period behind the grid starts a new grid where it ended, rather than
// racing to catch up on frames that were never drawn.
namespace fw {

class FramePacer {
  public:
    /// Frames a second to keep to; 0 or less: no pacing (every sleep is 0).
    void setRate(int framesPerSecond);
    /// A frame ended at `now` (seconds on any steady clock): the seconds to sleep before the next.
    double sleepAfterFrame(double now);
    /// Forgets the grid: the next frame starts a new one.
    void restart() { started_ = false; }

  private:
    int rate_ = 0;
    bool started_ = false;
    double due_ = 0; // when the frame now ending should be shown
};

} // namespace fw
