/*
 * Turns each frame's end time into a sleep, measured against a due time that advances by whole
 * periods.
 */
#include "engine/time/FramePacer.h"

#include <algorithm>

namespace fw {

void FramePacer::setRate(int framesPerSecond) {
    if (framesPerSecond == rate_) return;
    rate_ = framesPerSecond;
    started_ = false;
}

double FramePacer::sleepAfterFrame(double now) {
    if (rate_ <= 0) return 0;
    const double period = 1.0 / rate_;
    if (!started_ || now > due_ + period) {
        due_ = now;
        started_ = true;
    }
    const double sleep = std::max(0.0, due_ - now);
    // Stepping from due_ rather than now keeps small delays from adding up.
    due_ += period;
    return sleep;
}

} // namespace fw
