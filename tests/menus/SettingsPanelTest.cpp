// The settings panel: a key changed by pressing it, refused when another action has it or the
// game keeps it, kept in the store for the next run, and reset; the back key belongs to the panel
// while it waits; every other setting stored and applied at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "MenuFixture.h"
#include "engine/audio/AudioSource.h"
#include "engine/input/Input.h"
#include "engine/prefs/MemoryPreferences.h"
#include "engine/render/RenderModule.h"
#include "engine/render/Renderer.h"
#include "game/audio/SoundController.h"
#include "game/menus/MenuBackButton.h"
#include "game/menus/SettingsPanel.h"

namespace {

// Presses the settings panel's buttons and feeds it raw keys, then checks that a choice reaches
// the preferences, the labels and the running engine parts together. A key change takes two steps:
// a button press makes the panel wait for an action, and the next key tapped is accepted or
// refused, which ends the wait. The tests share one kind of panel, made before each test body, and
// add the sound objects, back button or renderer they need themselves.
class SettingsPanelTest : public menutest::MenuTest {
  protected:
    SettingsPanel& panel = make<SettingsPanel>("SettingsMenu", [this](SettingsPanel& p) {
        // Only these labels are given to the panel here; WindowSizeText is set later by the test
        // that looks at it.
        for (auto* t : {&p.JumpText, &p.DuckText, &p.MessageText, &p.MusicText, &p.GhostText}) {
            fw::GameObject& o = object("Text", true);
            *t = o.addComponent<fw::UiText>();
        }
    });
    /// A key pressed and let go over two frames, as a player's press arrives.
    void tap(fw::Key k) {
        // The hook runs as each frame reads its input: the first call presses the key and clears
        // the flag, the second lets go. It refers to locals of this method, so it has to be
        // removed before returning.
        bool down = true;
        rt.onInputRead = [&](fw::Runtime& r) {
            if (down)
                r.input().pressKey(k);
            else
                r.input().releaseKey(k);
            down = false;
        };
        frames(2);
        rt.onInputRead = nullptr;
    }
    std::string message() const { return panel.MessageText->text; }
};

TEST_F(SettingsPanelTest, AKeyIsChangedByPressingItAndAKeyInUseOrKeptIsRefused) {
    press("KeyJump");
    EXPECT_EQ(panel.waitingFor(), fw::Action::Jump);
    EXPECT_EQ(panel.JumpText->text, "按下新键…");
    frames(1);
    tap(fw::Key::J);
    EXPECT_FALSE(panel.waitingFor());
    EXPECT_EQ(panel.JumpText->text, "J");
    EXPECT_EQ(rt.prefs().getString("KeyJump"), "J");
    // The new key replaces the action's whole list: Space, W and Up no longer jump, J alone does.
    EXPECT_EQ(rt.input().actions().keys(fw::Action::Jump), std::vector<fw::Key>{fw::Key::J});

    struct Case {
        const char* button;
        fw::Key key;
        const char* says;
    };
    // Two kinds of refusal: a key another action already has (J for jump, Escape for back) and a
    // key the game keeps (Enter, Q). Only a fragment of each message is searched for, so the
    // wording around it may change.
    for (const Case& c :
         {Case{"KeyDuck", fw::Key::J, "J 已是“跳跃”的按键"}, Case{"KeyDuck", fw::Key::Escape, "已是“返回”"},
          Case{"KeyPause", fw::Key::Enter, "Enter 留作游戏自用"}, Case{"KeyBack", fw::Key::Q, "Q 留作"}}) {
        press(c.button);
        frames(1);
        tap(c.key);
        EXPECT_NE(message().find(c.says), std::string::npos) << message();
        EXPECT_EQ(rt.input().actions().keys(fw::Action::Duck),
                  (std::vector<fw::Key>{fw::Key::S, fw::Key::Down}));
        EXPECT_EQ(rt.input().actions().keys(fw::Action::Back), std::vector<fw::Key>{fw::Key::Escape});
        // Duck was never changed, yet its keys are in the store, separated by commas; the label
        // joins the same keys with " / ".
        EXPECT_EQ(rt.prefs().getString("KeyDuck"), "S,Down") << c.button;
    }
    EXPECT_EQ(panel.DuckText->text, "S / Down");

    // The next run reads the store as this one left it.
    fw::Runtime next;
    // The second runtime gets a copy of the entries and runs no frame, so the key map has to
    // follow from the preferences alone.
    next.setPrefs(std::make_unique<fw::MemoryPreferences>(rt.prefs().entries()));
    EXPECT_EQ(next.input().actions(), rt.input().actions());

    press("ResetKeys");
    EXPECT_EQ(rt.input().actions(), fw::ActionMap());
    // A reset writes the default keys into the store instead of leaving the changed ones there.
    EXPECT_EQ(rt.prefs().getString("KeyJump"), "Space,W,Up");
    EXPECT_EQ(panel.JumpText->text, "Space / W / Up");
}

TEST_F(SettingsPanelTest, TheBackKeyAnswersTheWaitInsteadOfWalkingBack) {
    // A real back button has to be present, or the empty group list below would prove nothing.
    make<MenuBackButton>("Back", [](MenuBackButton&) {});
    GameState::of(rt).Menus.moveTo(MenuStates::SettingsMenu, MenuStates::mainMenu);
    press("KeyJump");
    frames(1);
    tap(fw::Key::Escape);
    frames(1);
    EXPECT_TRUE(takeGroups().empty()) << "the back key was the refused answer, not a step back";
    EXPECT_NE(message().find("Escape"), std::string::npos);
    // The refusal has ended the wait, so the same key now does its usual work and leads from the
    // settings to the main menu.
    tap(fw::Key::Escape);
    EXPECT_EQ(takeGroups(), (std::vector<std::string>{"MainMenu", "SettingsMenu"}));

    // A pad cannot name a keyboard key: its back button ends the wait and changes nothing.
    press("KeyJump");
    frames(1);
    tap(fw::Key::PadB);
    frames(1);
    EXPECT_FALSE(panel.waitingFor());
    EXPECT_EQ(message(), "未更改");
    EXPECT_TRUE(takeGroups().empty());
    EXPECT_EQ(rt.input().actions(), fw::ActionMap());
}

TEST_F(SettingsPanelTest, EverySettingIsStoredAndAppliedAtOnce) {
    // Kept inactive until both sources hang under it and the controller is added, so that
    // everything is in place when it is switched on.
    fw::GameObject& sounds = object("SoundController", false);
    fw::AudioSource* music = object("BG_Music2", true, &sounds).addComponent<fw::AudioSource>();
    fw::AudioSource* pedal = object("CyclePedaling", true, &sounds).addComponent<fw::AudioSource>();
    sounds.addComponent<SoundController>();
    sounds.setActive(true);

    struct Case {
        const char* button;
        const char* pref;
        int stored;
    };
    // The order matters, as each press goes on from the state the one before left. Music falls
    // from 100 to 90 and 80, sound stays at its top of 100 before it falls to 90, and the frame
    // cap steps through its choices.
    for (const Case& c : {Case{"MusicDown", "MusicVolume", 90}, Case{"MusicDown", "MusicVolume", 80},
                          Case{"SoundUp", "SoundVolume", 100}, Case{"SoundDown", "SoundVolume", 90},
                          Case{"Ghost", "GhostEnabled", 0}, Case{"Ghost", "GhostEnabled", 1},
                          Case{"Fullscreen", "Fullscreen", 1}, Case{"FrameCap", "FrameRateCap", 30},
                          Case{"FrameCap", "FrameRateCap", 60}, Case{"FrameCap", "FrameRateCap", 120},
                          Case{"FrameCap", "FrameRateCap", 144}, Case{"FrameCap", "FrameRateCap", 0},
                          Case{"FrameCap", "FrameRateCap", -1}}) {
        press(c.button);
        EXPECT_EQ(rt.prefs().getInt(c.pref, -1), c.stored) << c.button;
    }
    // Each volume reaches its own source, as a fraction: 80 gives the music 0.8 and 90 gives the
    // pedalling 0.9.
    EXPECT_FLOAT_EQ(music->mix(), 0.8f);
    EXPECT_FLOAT_EQ(pedal->mix(), 0.9f);
    EXPECT_EQ(panel.MusicText->text, "80%");
    EXPECT_EQ(panel.GhostText->text, "开");

    // Eight presses take 80 down to 0; the other four would reach -40 if the volume did not stop
    // there.
    for (int i = 0; i < 12; ++i)
        press("MusicDown");
    EXPECT_EQ(rt.prefs().getInt("MusicVolume"), 0) << "a volume stops at silence";
    EXPECT_FLOAT_EQ(music->mix(), 0.0f);
}

// The window's size and the frame rate reach the renderer: the size steps through the sizes
// offered and is kept, and a stored cap (none: the display's pace) is the renderer's target.
TEST_F(SettingsPanelTest, TheWindowSizeAndTheFrameRateReachTheRenderer) {
    fw::Renderer& renderer = fw::installRenderer(rt, fw::RenderOptions{});
    fw::GameObject& sizeText = object("WindowSizeText");
    panel.WindowSizeText = sizeText.addComponent<fw::UiText>();
    EXPECT_EQ(renderer.targetFrameRate(), fw::Quality::kFollowDisplay) << "nothing stored: the display paces";

    // The press steps on from the current screen size, so it is set to one of the sizes offered to
    // make the next one known.
    rt.screen() = {1280, 720};
    const std::vector<fw::WindowSize> offered = renderer.offeredWindowSizes();
    ASSERT_GE(offered.size(), 3u);
    const auto at = std::find(offered.begin(), offered.end(), fw::WindowSize{1280, 720});
    ASSERT_NE(at, offered.end());
    press("WindowSize");
    EXPECT_EQ(rt.prefs().getInt(fw::kWindowWidthKey), (at + 1)->width);
    EXPECT_EQ(rt.prefs().getInt(fw::kWindowHeightKey), (at + 1)->height);
    EXPECT_EQ(panel.WindowSizeText->text,
              std::to_string((at + 1)->width) + " × " + std::to_string((at + 1)->height));
    // With the press above this makes as many presses as there are sizes, one full round: for
    // three sizes, 1 + 2 presses end where they began.
    for (std::size_t i = 0; i < offered.size() - 1; ++i)
        press("WindowSize");
    EXPECT_EQ(rt.prefs().getInt(fw::kWindowWidthKey), at->width) << "the sizes go round";

    for (int cap : {30, 60, 120, 144, 0, -1}) {
        press("FrameCap");
        EXPECT_EQ(renderer.targetFrameRate(), cap);
    }
    rt.prefs().setInt(SettingsPanel::kFrameRateCapKey, 144);
    // The renderer is put back to another value first, so the 144 can only come from ApplyStored
    // reading the preference.
    renderer.setTargetFrameRate(fw::Quality::kFollowDisplay);
    SettingsPanel::ApplyStored(rt);
    EXPECT_EQ(renderer.targetFrameRate(), 144) << "the stored cap applies at start";
}

} // namespace
