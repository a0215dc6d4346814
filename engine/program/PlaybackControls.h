#pragma once
// The keys of a playback in a window, and the line on screen that tells them: the back key (Escape,
// a pad's B or Back) leaves, Space (a pad's A, the pause key) pauses and goes on, the right and left
// arrows (a pad's d-pad) play faster and slower (x1, x2, x4).
//
// The window's events reach these keys only: what the ride did comes from the kept ride alone.
#include "engine/input/Input.h"
#include "engine/scene/Handles.h"

namespace fw {

class Runtime;
class UiText;

class PlaybackControls {
  public:
    /// Puts the line on screen, above every scene to come.
    explicit PlaybackControls(Runtime& rt);

    /// The keys as they stand after this pass's window events.
    void read(const Input& keys);
    bool leaving() const { return leaving_; }
    bool paused() const { return paused_; }
    int speed() const { return speed_; } // recorded frames a frame

  private:
    void tell();

    Runtime& rt_;
    ObjectRef line_;
    UiText* text_ = nullptr;
    bool leaving_ = false;
    bool paused_ = false;
    int speed_ = 1;
};

} // namespace fw
