#pragma once
// The clocks of the frame loop.
#include <cstdint>

namespace fw {

class Time {
  public:
    static constexpr float kFixedStep = 0.02f;      // physics step, seconds
    static constexpr float kMaxDelta = 1.0f / 3.0f; // cap of one frame's scaled time

    /// Scaled seconds of this frame; the fixed step while physics ticks run.
    float deltaTime() const { return inPhysics_ ? kFixedStep : delta_; }
    float unscaledDeltaTime() const { return unscaledDelta_; }
    float fixedDeltaTime() const { return kFixedStep; }
    double time() const { return time_; } // scaled seconds since start
    double timeSinceLevelLoad() const { return time_ - levelLoadTime_; }
    double unscaledTime() const { return unscaledTime_; } // real seconds since start
    float timeScale() const { return timeScale_; }
    /// Ignored once frozen.
    void setTimeScale(float s) {
        if (!frozen_) timeScale_ = s < 0 ? 0 : s;
    }
    /// Stops the game world for good: the time scale is 0 and stays 0 whatever asks for it
    /// afterwards (a resume, a reload, a scene's start). A play-time board is final for the process.
    void freeze() {
        frozen_ = true;
        timeScale_ = 0;
    }
    std::uint64_t frameCount() const { return frames_; }
    bool frozen() const { return frozen_; }
    /// The clocks as they stood at some point of another run (a kept ride's start).
    void resumeAt(std::uint64_t frames, double time, double unscaledTime, float timeScale, bool frozen) {
        frames_ = frames;
        time_ = levelLoadTime_ = time;
        unscaledTime_ = unscaledTime;
        timeScale_ = timeScale;
        frozen_ = frozen;
    }
    bool inPhysicsStep() const { return inPhysics_; }

    // Frame loop internals.
    void beginFrame(float unscaledDelta);
    void markLevelLoaded() { levelLoadTime_ = time_; }
    void setInPhysics(bool on) { inPhysics_ = on; }

  private:
    float delta_ = 0;
    float unscaledDelta_ = 0;
    double time_ = 0;
    double levelLoadTime_ = 0;
    double unscaledTime_ = 0;
    float timeScale_ = 1;
    std::uint64_t frames_ = 0;
    bool inPhysics_ = false;
    bool frozen_ = false;
};

} // namespace fw
