/*
 * Advances the scaled and unscaled clocks by one frame.
 */
#include "engine/time/Time.h"

#include <algorithm>

namespace fw {

void Time::beginFrame(float unscaledDelta) {
    unscaledDelta_ = unscaledDelta;
    // Capped after scaling: a 1 s hitch at scale 1 moves time_ by a third of a second.
    delta_ = std::min(unscaledDelta * timeScale_, kMaxDelta);
    time_ += delta_;
    unscaledTime_ += unscaledDelta;
    ++frames_;
}

} // namespace fw
