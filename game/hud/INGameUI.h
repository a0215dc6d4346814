#pragma once
// The screens of the gameplay scene around the ride: the tutorial before the start, the HUD while
// riding, the pause menu and the result card. Lives on the object named "Ingame_UI".
#include "engine/scene/Handles.h"
#include "engine/ui/UiText.h"
#include "game/core/Tovi.h"
#include "game/hud/ToviTimer.h"

class INGameUI : public Tovi {
  public:
    static constexpr float kMagnetSeconds = 20.0f;
    static constexpr float kButtonsReachTime = 3.0f; // the card's buttons stay this long before a revive
    // Presses this soon after the crash screens come are taken as late jumps, not as a wish to skip.
    static constexpr double kSkipGraceSeconds = 0.3;

    fw::ObjectRef HUD;               // the ride's heads-up display
    fw::ObjectRef TutorialMenu;      // shown before the ride starts
    fw::ObjectRef ResumeMenu;        // the pause menu
    fw::ObjectRef GameEndMenu;       // the result card, with its GameEnd
    fw::ObjectRef WatchVideoMenu;    // the offer to go on after a video; optional
    fw::ObjectRef GratificationMenu; // set in the scene; the HUD leaves it alone
    fw::ComponentRef<ToviTimer> MagnetTimer;
    fw::ComponentRef<fw::UiText> CoinCountText;
    fw::ComponentRef<fw::UiText> DistanceCountText;
    fw::ObjectRef SpeakerOn;  // turns sound on; visible while muted
    fw::ObjectRef SpeakerOff; // turns sound off; visible while sound is on
    bool isMuted = false;     // sound is muted, as the buttons show

    void onActivate() override; // only the tutorial shows; counts zeroed; normal speed; sound buttons as is
    void onDeactivate() override;
    void physicsTick() override; // the coin and distance texts
    void frameTick() override;   // the back key pauses and resumes

    void OnButtonClick(const ToviSender& sender, const ToviEventArgs& args) override;
    void OnGameStart(const ToviSender& sender, const ToviEventArgs& args);
    void OnGameEnd(const ToviSender& sender, const ToviEventArgs& args);
    /// The ride goes on after a crash: the crash screens go, the HUD comes back.
    void OnPlayerRespawn(const ToviSender& sender, const ToviEventArgs& args);

    /// True once the crash screens have offered the player their ways on: no offer up, and the
    /// card (when up) has shown its buttons for a while. The revive waits for it.
    bool rideMayGoOn() const;

    /// The end of a ride: the card settles now and shows on a later frame.
    void GameEnd();
    /// Runs the magnet timer for 20 seconds.
    void magnetTimerExample();
    /// Shows the continue offer where the scene has one (it shows the card when its time is
    /// up), otherwise the result card.
    void lateGameEnd();

    /// A player who wants to ride on (Space, Enter, a tap, a pad's A on the crash screens): the
    /// offer goes, the card's reveal completes, and once its buttons are up the ride goes on.
    void skipCrashScreens();
    /// The back key (Escape, a pad's B) on the crash screens: the offer goes as "skip" sends it,
    /// and the card leaves for the main menu as its home button does.
    void backOnCrashScreens();

    void describe(fw::FieldVisitor& f) override;

  private:
    void showSoundButtons(bool muted);
    void selectFirstButton(fw::ObjectRef& menu);
    /// This frame's press asks to get on with it, and is no press of a button of its own.
    bool skipPressed() const;
    /// The rider is revived at the save point now.
    void rideOn();

    /// The back key's press and release on the crash screens (the stand-in video's press is its own).
    void followBackKey(bool crashScreensUp, bool pastGrace);

    double crashScreensSince_ = -1; // unscaled time the crash screens came up; -1 while they are down
    bool backPressedOnScreens_ = false;
};
