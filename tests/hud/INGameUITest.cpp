// The in-game UI as the template builds it: which panel shows when, the buttons through the
// pointer path, the counts it shows, the end of a ride and the rider's revive finding the card.
#include <gtest/gtest.h>

#include <algorithm>

#include <string>

#include "HudFixture.h"
#include "engine/prefs/Preferences.h"
#include "game/core/PrefKeys.h"
#include "game/hud/GameEnd.h"
#include "game/hud/INGameUI.h"
#include "game/hud/ToviTimer.h"

using hudtest::EventCounter;

namespace {

const std::string kUi = "Ingame_UI/";

// Runs the in-game UI from its real template in a scratch asset folder, with a bare MainMenu scene
// beside the ride so that leaving it has somewhere to go. Tests act through the pointer, the event
// bus or the component itself, then run frames and read the active objects back by path.
class InGameUi : public ::testing::Test {
  protected:
    // The order of these three members matters: the runtime reads from the folder and the
    // reference binds to the runtime. Destruction runs backwards, so the folder is deleted only
    // after the runtime is gone.
    hudtest::AssetDir assets{{{"MainMenu", hudtest::kMainMenuScene}, {"GamePlay", hudtest::kGamePlayScene}}};
    hudtest::HudRuntime h{assets.path()};
    fw::Runtime& rt = h.rt;

    /// Loads the gameplay scene; with the tutorial already seen the ride starts on the first frame.
    void enter(bool tutorialSeen = true) {
        // Set before the scene loads, so the count is in place whenever the tutorial reads it.
        if (tutorialSeen) rt.prefs().setInt(PrefKeys::AlreadyShownCount, 4);
        rt.scenes().switchNow("GamePlay");
        h.frames(1);
    }
    // Looked up afresh on each call, because a scene load such as Restart replaces the object and
    // a kept reference would dangle. The lookup finds active objects only, so the gameplay scene
    // must be loaded first.
    INGameUI& ui() { return *rt.find("Ingame_UI")->getComponent<INGameUI>(); }
    // Checks three panels only; the tutorial and the video offer are separate objects that a test
    // has to check itself.
    void expectPanels(bool hud, bool pause, bool card) {
        EXPECT_EQ(h.shown(kUi + "HUD"), hud);
        EXPECT_EQ(h.shown(kUi + "ResumeMenu"), pause);
        EXPECT_EQ(h.shown(kUi + "GameEndMenu"), card);
    }
};

TEST_F(InGameUi, OnActivationOnlyTheTutorialShowsAndTheRideCountsAreZeroed) {
    rt.time().setTimeScale(0); // as a paused ride leaves it
    GameState::of(rt).coinCount = 7;
    GameState::of(rt).distance = 42;
    rt.scenes().switchNow("GamePlay");
    // No frame has run yet, so these checks hold the reset to the scene load itself.
    EXPECT_FLOAT_EQ(rt.time().timeScale(), 1.0f);
    EXPECT_EQ(GameState::of(rt).coinCount, 0);
    EXPECT_FLOAT_EQ(GameState::of(rt).distance, 0);
    expectPanels(false, false, false);
    EXPECT_TRUE(h.shown(kUi + "TutorialMenu"));

    h.frames(1); // a first entry: the tutorial panel waits for taps
    EXPECT_TRUE(h.shown(kUi + "TutorialMenu/TutorialPanel"));
    expectPanels(false, false, false);
}

TEST_F(InGameUi, TheRideStartShowsTheHudAndThePublishersStartPrompt) {
    enter();
    expectPanels(true, false, false);
    EXPECT_FALSE(h.shown(kUi + "TutorialMenu"));
    EXPECT_EQ(h.text("Sorvo/guliText"), Sorvo::kStartPrompt);
}

TEST_F(InGameUi, TheTutorialPanelFilledByFiveTapsStartsTheRide) {
    enter(false);
    for (int i = 0; i < 5; ++i) {
        // Checked before each tap, so a tutorial that started the ride after four taps or fewer
        // would fail here.
        EXPECT_FALSE(h.shown(kUi + "HUD")) << "after " << i << " taps";
        h.press("TutorialPanel");
    }
    h.frames(1);
    expectPanels(true, false, false);
}

TEST_F(InGameUi, PauseStopsTheWorldAndResumeRestoresIt) {
    enter();
    GameState::of(rt).distance = 12.5f;
    // The HUD writes its numbers on physics ticks, and a single frame of 1/60 s need not contain
    // one.
    h.frames(2);
    ASSERT_EQ(h.text(kUi + "HUD/DistancePanel/DistanceCount"), "12米");

    h.press("Pause");
    EXPECT_EQ(rt.time().timeScale(), 0.0f);
    expectPanels(false, true, false);
    // No physics ticks while paused: the HUD keeps its last numbers.
    GameState::of(rt).distance = 13.5f;
    h.frames(10);
    EXPECT_EQ(ui().DistanceCountText->text, "12米");

    h.press("Resume");
    EXPECT_EQ(rt.time().timeScale(), 1.0f);
    expectPanels(true, false, false);
    h.frames(2);
    // The distance set during the pause appears once ticks run again: 13.5 is a tie and goes to
    // the even 14.
    EXPECT_EQ(h.text(kUi + "HUD/DistancePanel/DistanceCount"), "14米");
}

TEST_F(InGameUi, CountsShowAsPlainNumbersAndTheDistanceRoundsTiesToEven) {
    enter();
    // 12.5 and 13.5 are exact in a float, so they are true ties: rounding half up would turn the
    // first into 13, while cutting off the fraction would turn the second into 13. The 1234 coins
    // show that no thousands separator is put in.
    const struct {
        float distance;
        int coins;
        const char* distanceText;
        const char* coinText;
    } cases[] = {{12.5f, 0, "12米", "0"},
                 {13.5f, 3, "14米", "3"},
                 {125.2f, 12, "125米", "12"},
                 {0.49f, 1234, "0米", "1234"},
                 {2.51f, 7, "3米", "7"}};
    for (const auto& c : cases) {
        GameState::of(rt).distance = c.distance;
        GameState::of(rt).coinCount = c.coins;
        h.frames(2);
        EXPECT_EQ(h.text(kUi + "HUD/DistancePanel/DistanceCount"), c.distanceText) << c.distance;
        EXPECT_EQ(h.text(kUi + "HUD/CoinPanel/CoinCount"), c.coinText);
    }
}

TEST_F(InGameUi, TheSoundButtonsSwapAndAskTheBusOnce) {
    enter();
    // Created after the ride has started, so that only events raised by the presses below are
    // counted. Both counters are checked after each press, which would expose a button that raises
    // both events.
    EventCounter mute(ToviEvents::MuteSound), unmute(ToviEvents::playSound);
    // SoundOFF is the button that mutes, so it is the one on show while the sound is on.
    ASSERT_TRUE(h.shown(kUi + "HUD/SoundOFF"));
    ASSERT_FALSE(h.shown(kUi + "HUD/SoundON"));

    h.press("SoundOFF");
    EXPECT_EQ(mute.count(), 1u);
    EXPECT_EQ(unmute.count(), 0u);
    EXPECT_TRUE(h.shown(kUi + "HUD/SoundON"));
    EXPECT_FALSE(h.shown(kUi + "HUD/SoundOFF"));
    EXPECT_TRUE(ui().isMuted);

    h.press("SoundON");
    EXPECT_EQ(mute.count(), 1u);
    EXPECT_EQ(unmute.count(), 1u);
    EXPECT_FALSE(h.shown(kUi + "HUD/SoundON"));
    EXPECT_TRUE(h.shown(kUi + "HUD/SoundOFF"));
    EXPECT_FALSE(ui().isMuted);
}

TEST_F(InGameUi, RestartReloadsTheRideAndSkipsTheTutorial) {
    enter(false);             // first entry: the tutorial panel would show
    ui().OnGameStart({}, {}); // as the tutorial does once it is filled
    h.press("Pause");
    const auto loads = rt.scenes().loadCount();
    h.press("Restart");
    EXPECT_EQ(rt.scenes().loadCount(), loads + 1);
    EXPECT_EQ(rt.scenes().activeSceneName(), "GamePlay");
    h.frames(1);
    // The fresh HUD runs at normal speed, and the restart flag took the tutorial straight to the ride.
    EXPECT_EQ(rt.time().timeScale(), 1.0f);
    EXPECT_FALSE(GameState::of(rt).GameRestart);
    EXPECT_FALSE(h.shown(kUi + "TutorialMenu"));
    expectPanels(true, false, false);
    // The ride was loaded twice, by enter(false) and by Restart, so the load that skipped the
    // panel is counted too.
    EXPECT_EQ(rt.prefs().getInt(PrefKeys::AlreadyShownCount), 2);
}

TEST_F(InGameUi, MainmenuWithASmallMLoadsTheMenuScene) {
    enter();
    h.press("Pause");
    h.press("Mainmenu");
    EXPECT_EQ(rt.scenes().activeSceneName(), "MainMenu");
    EXPECT_NE(rt.find("MenuMarker"), nullptr);
}

TEST_F(InGameUi, OtherIdentifiersAreIgnored) {
    enter();
    const auto loads = rt.scenes().loadCount();
    // Near misses in case and spacing, an empty name, no sender and a number: identifiers must
    // match exactly. They are raised straight on the bus, since no button carries them.
    for (const ToviSender& s : {ToviSender{"MainMenu"}, ToviSender{"pause"}, ToviSender{"Pause "},
                                ToviSender{""}, ToviSender{}, ToviSender{3}}) {
        ToviButtonEvents::buttonDown.raise(s);
        h.frames(1);
    }
    EXPECT_EQ(rt.scenes().loadCount(), loads);
    EXPECT_EQ(rt.time().timeScale(), 1.0f);
    expectPanels(true, false, false);
}

TEST_F(InGameUi, TheEndOfARideSettlesAtOnceThenOffersTheVideoThenTheCard) {
    enter();
    // These values go in after enter(), because loading the scene zeroes the ride's counts.
    rt.prefs().setInt(PrefKeys::TotalCurrency, 100);
    GameState::of(rt).distance = 50;
    GameState::of(rt).coinCount = 2;

    // The checks follow without a frame between, so the settling must happen inside the raise: 100
    // + 50 × 2 = 200.
    ToviEvents::OnGameEnd.raise();
    // Settled while the card is still hidden: 50 × 2 coins, no jumps; the ride's controls go.
    EXPECT_EQ(rt.prefs().getInt(PrefKeys::TotalCurrency), 200);
    EXPECT_EQ(rt.prefs().getInt(PrefKeys::BestDistance), 50);
    expectPanels(false, false, false);

    h.frames(1);
    EXPECT_TRUE(h.shown(kUi + "WatchVideoMenu"));
    EXPECT_FALSE(ui().rideMayGoOn());
    // About 5 of the ring's 10 seconds have gone; the sliver under 5 that is left rounds up to
    // "5".
    h.frames(5 * 60);
    EXPECT_EQ(h.text(kUi + "WatchVideoMenu/VideoPanel/Ring/Counter"), "5") << "seconds left on the ring";
    EXPECT_FALSE(h.shown(kUi + "GameEndMenu"));
    // Together with the frames above this makes 603, just past the 600 that fill the ring.
    h.frames(5 * 60 + 2);
    EXPECT_FALSE(h.shown(kUi + "WatchVideoMenu")) << "the ring is full";
    expectPanels(false, false, true);
    h.frames(1);
    EXPECT_EQ(h.text(kUi + "GameEndMenu/Card/Distancetext"), "50");

    // The revive waits until the card's buttons have been up for a while.
    h.frames(6 * 60 + 30);
    EXPECT_TRUE(h.shown(kUi + "GameEndMenu/Card/buttonGroup/PlayAgain"));
    EXPECT_FALSE(ui().rideMayGoOn());
    // The constant is in seconds and a frame is 1/60 s, hence the factor of 60.
    h.frames(static_cast<int>(INGameUI::kButtonsReachTime * 60));
    EXPECT_TRUE(ui().rideMayGoOn());

    ToviEvents::OnPlayerRespawn.raise();
    expectPanels(true, false, false);
}

TEST_F(InGameUi, TheOffersRingStandsStillWhilePausedAndStartsAgainOnEachShowing) {
    enter();
    ToviEvents::OnGameEnd.raise();
    // 150 frames are 2.5 s, which leaves about 7.5 s, shown as 8.
    h.frames(150);
    const std::string counter = kUi + "WatchVideoMenu/VideoPanel/Ring/Counter";
    const std::string paused = h.text(counter);
    EXPECT_EQ(paused, "8");
    rt.time().setTimeScale(0);
    // Three seconds of frames would bring the counter down to 5 if the ring ignored the time
    // scale.
    h.frames(3 * 60);
    EXPECT_EQ(h.text(counter), paused);
    rt.time().setTimeScale(1);
    // Hiding and showing the panel must restart the ring; otherwise it would go on from 8.
    ui().WatchVideoMenu->setActive(false);
    ui().WatchVideoMenu->setActive(true);
    h.frames(1);
    EXPECT_EQ(h.text(counter), "10") << "empty again";
}

TEST_F(InGameUi, TheOffersCounterTellsTheWholeSecondsLeftOnTheRing) {
    enter();
    ToviEvents::OnGameEnd.raise();
    h.frames(1);
    const std::string counter = kUi + "WatchVideoMenu/VideoPanel/Ring/Counter";
    struct At {
        int frame; // frames since the offer showed
        const char* shown;
    };
    int at = 0;
    // The frames keep clear of whole seconds, so being one frame out changes nothing. Frame 50
    // leaves about 9.2 s, shown as 10, and frame 70 about 8.8 s, shown as 9.
    for (const At& c : {At{1, "10"}, At{50, "10"}, At{70, "9"}, At{330, "5"}, At{560, "1"}}) {
        // Runs only the difference, since the frames of earlier cases have already passed.
        h.frames(c.frame - at);
        at = c.frame;
        EXPECT_EQ(h.text(counter), c.shown) << "after " << c.frame << " frames";
    }
}

TEST_F(InGameUi, SkippingTheOfferShowsTheCardAtOnce) {
    enter();
    ToviEvents::OnGameEnd.raise();
    h.frames(2);
    h.press("SkipVideo");
    h.frames(1);
    EXPECT_FALSE(h.shown(kUi + "WatchVideoMenu"));
    EXPECT_TRUE(h.shown(kUi + "GameEndMenu"));
}

TEST_F(InGameUi, AWatchedVideoBringsTheHudBackWithoutTheCard) {
    enter();
    ToviEvents::OnGameEnd.raise();
    h.frames(2);
    EventCounter videos(ToviEvents::showVideo), sounds(ToviEvents::PlaySingleShotSound),
        respawns(ToviEvents::OnPlayerRespawn);
    h.press("WatchVideo");
    EXPECT_EQ(videos.count(), 1u);
    // Three seconds stay well inside the ring's ten, so the offer must still be up.
    h.frames(3 * 60);
    EXPECT_EQ(std::count(sounds.senders.begin(), sounds.senders.end(), "Click"), 2)
        << "the offer's and the button's";
    EXPECT_TRUE(h.shown(kUi + "WatchVideoMenu")) << "the video does not stop the ring";

    // The host reports the video as watched, by name, as a phone host does.
    ASSERT_TRUE(rt.find("WatchVideoMenu")->sendMessage("afterWatchedVideo"));
    EXPECT_EQ(respawns.count(), 1u);
    expectPanels(true, false, false);
    EXPECT_FALSE(h.shown(kUi + "WatchVideoMenu"));
    // Longer than the roughly seven seconds the ring had left, so a ring still running would have
    // brought up the card by now.
    h.frames(10 * 60);
    EXPECT_FALSE(h.shown(kUi + "GameEndMenu")) << "no card after the video";
}

TEST_F(InGameUi, TheBackKeyPausesAndResumesButNotUnderTheCrashScreens) {
    enter();
    auto back = [&] {
        // This replaces the hook through which h.press() plays its queued actions, and back() then
        // clears it, so h.press() has no effect later in this test. Press and release take a frame
        // each, so that the next call counts as a new key press.
        rt.onInputRead = [](fw::Runtime& r) { r.input().pressKey(fw::Key::Escape); };
        h.frames(1);
        rt.onInputRead = [](fw::Runtime& r) { r.input().releaseKey(fw::Key::Escape); };
        h.frames(1);
        rt.onInputRead = nullptr;
    };
    back();
    expectPanels(false, true, false);
    EXPECT_EQ(rt.time().timeScale(), 0.0f);
    back();
    expectPanels(true, false, false);
    EXPECT_EQ(rt.time().timeScale(), 1.0f);

    ToviEvents::OnGameEnd.raise();
    h.frames(2);
    back();
    EXPECT_FALSE(h.shown(kUi + "ResumeMenu"));
    EXPECT_EQ(rt.time().timeScale(), 1.0f);
    EXPECT_TRUE(h.shown(kUi + "WatchVideoMenu"));
}

TEST_F(InGameUi, TheMagnetTimerRunsForTwentySeconds) {
    enter();
    ASSERT_FALSE(h.shown(kUi + "HUD/MagnetTimer/Container"));
    ui().magnetTimerExample();
    h.frames(1);
    EXPECT_EQ(h.text(kUi + "HUD/MagnetTimer/Container/Count"), "20");
}

} // namespace
