#pragma once
// The home scene's settings: music and effects volume, fullscreen, the window's size, the ghost
// of the best ride, the frame-rate cap, and the keys of jump, duck, pause and back. Every change
// applies at once and is stored; ApplyStored puts the stored ones into effect when the game and
// the home scene start.
//
// A key is changed by pressing its button and then the new key. A key another action has, or one
// the game keeps for itself, is refused with a message and nothing changes; a pad's button ends
// the wait with nothing changed (a pad's buttons are fixed).
#include <optional>
#include <string>

#include "engine/input/ActionMap.h"
#include "engine/render/Quality.h"
#include "engine/render/WindowSize.h"
#include "engine/scene/Handles.h"
#include "engine/ui/UiText.h"
#include "game/core/Tovi.h"

namespace fw {
class Runtime;
}

class SettingsPanel : public Tovi {
  public:
    // The preference keys (the volumes' are SoundController's).
    static constexpr const char* kFullscreenKey = "Fullscreen"; // int, 1 fullscreen
    static constexpr const char* kGhostKey = "GhostEnabled";    // int, 1 on (the default), 0 off
    /// int: frames a second, 0 no cap, -1 (as when none is stored) the display's refresh
    static constexpr const char* kFrameRateCapKey = "FrameRateCap";
    static constexpr int kVolumeStep = 10; // percent a press moves a volume
    static constexpr int kFollowDisplay = fw::Quality::kFollowDisplay;
    static constexpr int kFrameRateCaps[] = {kFollowDisplay, 30, 60, 120, 144, 0};

    // GameState::capturingKey is true while a key is being changed, until the pressed key is let
    // go: the back key then belongs to the panel, not to the menus' back navigation.

    fw::ComponentRef<fw::UiText> MusicText, SoundText, FullscreenText, WindowSizeText, GhostText,
        FrameCapText;
    fw::ComponentRef<fw::UiText> JumpText, DuckText, PauseText, BackText;
    fw::ComponentRef<fw::UiText> MessageText;

    /// Fullscreen and the frame-rate cap from the store (the volumes apply with their sounds;
    /// the window opens at its stored size).
    static void ApplyStored(fw::Runtime& rt);

    void onActivate() override;
    void onDeactivate() override;
    void frameTick() override;
    void OnButtonClick(const ToviSender& sender, const ToviEventArgs& args) override;
    void describe(fw::FieldVisitor& f) override;

    /// The action whose new key is awaited.
    std::optional<fw::Action> waitingFor() const { return waiting_; }

  private:
    void startCapture(fw::Action a);
    void capture(fw::Key k);
    void stepVolume(const char* key, int by);
    void nextWindowSize();
    fw::WindowSize windowSize();
    void refresh();
    fw::ComponentRef<fw::UiText>& keyText(fw::Action a);
    void say(std::string message);

    std::optional<fw::Action> waiting_;
    bool armed_ = false;             // the frame of the button's own press has passed
    std::optional<fw::Key> pressed_; // the captured key, until it is let go
};
