#pragma once
// The desktop's stand-in for the phone's host activity. It records every call, hands out a
// vibrator that jiggles the window, ends play on the quit calls, grants the video reward of
// "JniCoin" through the game's coin entry point, answers "xuanze" by running the play timer's
// checks that fit the stored verification result, and answers nothing else. An end of play
// comes with the board that says why: play ends when the player leaves it, or after
// kBoardSeconds.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/app/Host.h"
#include "engine/scene/Handles.h"

namespace fw {
class Runtime;
}
class WindowShake;

class DesktopHost : public fw::RecordingHost {
  public:
    static constexpr const char* kVibrator = "vibrator";
    static constexpr double kBoardSeconds = 30; // how long a board stands before play ends

    /// shake may be nullptr (no visible vibration).
    DesktopHost(fw::Runtime& rt, WindowShake* shake);
    ~DesktopHost() override;
    DesktopHost(const DesktopHost&) = delete;
    DesktopHost& operator=(const DesktopHost&) = delete;

  protected:
    std::string answer(std::string_view method, const std::vector<std::string>& args) override;

  private:
    void endPlay(std::string_view method);
    void grantVideoReward();
    void runPlayTimerChecks();

    fw::Runtime& rt_;
    WindowShake* shake_;
    std::optional<double> endAt_; // unscaled time at which play ends, once a board is up
    // The play timer found last and the checks it is asked for: the timer asks every frame.
    fw::ComponentRef<fw::Component> timer_;
    std::function<void(std::string_view)> minorCheck_, guestCheck_, nightCheck_;
};
