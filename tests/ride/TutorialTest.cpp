// The start screen: shown on the first four entries, filled by five presses, then the ride.
#include <gtest/gtest.h>

#include "RideFixture.h"
#include "engine/prefs/Preferences.h"
#include "engine/ui/UiImage.h"
#include "game/core/PrefKeys.h"
#include "game/ride/Tutorial.h"

using namespace ridetest;

namespace {

// gtest builds a new fixture for each test, so the shown count, the restart flag and the key
// bindings start afresh between tests. Loops inside one test have to reset them by hand.
class TutorialTest : public RideFixture {
  protected:
    /// The tutorial as the HUD holds it: the panel first, the progress bar inside it.
    Tutorial& makeTutorial() {
        auto& root = rt.createObject("TutorialMenu");
        // Activation resets the bar, so the root stays inactive until progressFill is assigned.
        root.setActive(false);
        auto& panel = rt.createObject("Panel", &root.transform());
        // The panel starts hidden, so seeing it active later means that the tutorial opened it.
        panel.setActive(false);
        auto& bar = rt.createObject("Progress", &panel.transform());
        auto* fill = bar.addComponent<fw::UiImage>();
        // A value other than zero makes the reset on activation visible.
        fill->fillAmount = 0.6f;
        auto* t = root.addComponent<Tutorial>();
        t->progressFill = fill;
        root.setActive(true);
        return *t;
    }
    // Relies on the panel being the first child of the root, as makeTutorial() builds it.
    fw::GameObject& panelOf(Tutorial& t) { return t.transform().child(0)->gameObject(); }
};

TEST_F(TutorialTest, ThePanelShowsOnTheFirstFourEntries) {
    for (int count = 0; count < 7; ++count) {
        rt.prefs().setInt(PrefKeys::AlreadyShownCount, count);
        EventCounter starts(ToviEvents::OnGameStart);
        Tutorial& t = makeTutorial();
        EXPECT_EQ(t.progressFill->fillAmount, 0) << "reset on activation";
        frame();
        // Counts 0 to 3 show the panel. From 4 on the tutorial closes itself and raises the game
        // start within its first frame. The stored count goes up by one either way.
        const bool shown = count <= 3;
        EXPECT_EQ(panelOf(t).activeSelf(), shown) << "count " << count;
        EXPECT_EQ(t.gameObject().activeSelf(), shown) << "count " << count;
        EXPECT_EQ(starts.count(), shown ? 0u : 1u) << "count " << count;
        EXPECT_EQ(rt.prefs().getInt(PrefKeys::AlreadyShownCount), count + 1);
        rt.destroy(t.gameObject());
        frame();
    }
}

TEST_F(TutorialTest, ARestartSkipsThePanelButIsCounted) {
    // No count is stored yet, so the panel would normally show; the flag alone explains the skip.
    // It is used up here, so that the next entry is not taken for a restart.
    GameState::of(rt).GameRestart = true;
    EventCounter starts(ToviEvents::OnGameStart);
    Tutorial& t = makeTutorial();
    frame();
    EXPECT_EQ(starts.count(), 1u);
    EXPECT_FALSE(GameState::of(rt).GameRestart);
    EXPECT_FALSE(t.gameObject().activeSelf());
    EXPECT_EQ(rt.prefs().getInt(PrefKeys::AlreadyShownCount), 1);
}

TEST_F(TutorialTest, FivePressesStartTheRideOnTheNextFrame) {
    EventCounter starts(ToviEvents::OnGameStart);
    Tutorial& t = makeTutorial();
    frame();
    for (int i = 0; i < 4; ++i)
        tap();
    // Each press adds a fifth, so four make 0.8. The second that follows shows that time alone
    // does not start the ride.
    EXPECT_NEAR(t.progressFill->fillAmount, 0.8f, 1e-5f);
    rt.runFor(1);
    EXPECT_EQ(starts.count(), 0u) << "four presses leave the panel waiting";

    // The fifth press is split by hand because tap() runs both frames at once and would hide that
    // the bar fills in the first and the ride starts in the second.
    frame([](fw::Input& in) { in.pointerPress({300, 300}); });
    EXPECT_EQ(t.progressFill->fillAmount, 1.0f);
    EXPECT_EQ(starts.count(), 0u);
    frame([](fw::Input& in) { in.pointerRelease({300, 300}); });
    EXPECT_EQ(starts.count(), 1u);
    EXPECT_FALSE(t.gameObject().activeSelf());
    EXPECT_FALSE(panelOf(t).activeInHierarchy());
}

TEST_F(TutorialTest, TheJumpKeysSpaceAndEnterCountAsTaps) {
    struct Case {
        fw::Key jumpKey; // the jump's one key, or Space for the defaults
        fw::Key key;
        float fill;
    };
    // W counts under the default bindings but no longer once the jump moves to J, while Space
    // counts in both settings. A and Escape leave the bar empty.
    const Case cases[] = {{fw::Key::Space, fw::Key::Space, 0.2f}, {fw::Key::Space, fw::Key::Enter, 0.2f},
                          {fw::Key::Space, fw::Key::W, 0.2f},     {fw::Key::Space, fw::Key::A, 0},
                          {fw::Key::Space, fw::Key::Escape, 0},   {fw::Key::J, fw::Key::J, 0.2f},
                          {fw::Key::J, fw::Key::Space, 0.2f},     {fw::Key::J, fw::Key::W, 0}};
    for (const Case& c : cases) {
        // A binding made for one case would otherwise still hold in the next.
        rt.input().actions().resetToDefaults();
        if (c.jumpKey != fw::Key::Space) {
            ASSERT_FALSE(rt.input().actions().bind(fw::Action::Jump, c.jumpKey));
        }
        // Each tutorial raises the stored count. Without this the panel would stay closed from the
        // fifth case on.
        rt.prefs().setInt(PrefKeys::AlreadyShownCount, 0);
        Tutorial& t = makeTutorial();
        frame();
        key(c.key);
        EXPECT_NEAR(t.progressFill->fillAmount, c.fill, 1e-6f)
            << fw::keyName(c.jumpKey) << " " << fw::keyName(c.key);
        rt.destroy(t.gameObject());
        frame();
    }
    rt.input().actions().resetToDefaults();
}

TEST_F(TutorialTest, FurtherPressesKeepTheBarFull) {
    Tutorial& t = makeTutorial();
    frame();
    // Another fifth would bring 0.9 to 1.1, so the fill has to stop at 1.
    t.progressFill->fillAmount = 0.9f;
    frame([](fw::Input& in) { in.pointerPress({300, 300}); });
    EXPECT_EQ(t.progressFill->fillAmount, 1.0f);
}

TEST_F(TutorialTest, ThePressThatStartsTheRideIsStillHeldByTheRider) {
    ground();
    inputController();
    Rider r = rider();
    // Nine is past the entries that show the panel, so the tutorial starts the ride in its first
    // frame.
    rt.prefs().setInt(PrefKeys::AlreadyShownCount, 9);
    // No feed releases A, so it is still down when the ride starts a frame later, and the rider
    // comes alive without a new press.
    frame([](fw::Input& in) { in.pressKey(fw::Key::A); });
    makeTutorial();
    frame();
    EXPECT_EQ(r.controller->currentPlayerState, playerStates::alive);
}

} // namespace
