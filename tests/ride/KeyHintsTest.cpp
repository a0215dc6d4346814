// The ride's key hints follow the keys the player bound and the way he plays.
#include <gtest/gtest.h>

#include "RideFixture.h"
#include "engine/prefs/Preferences.h"
#include "engine/ui/UiText.h"
#include "game/core/PrefKeys.h"
#include "game/ride/KeyHints.h"

using namespace ridetest;

namespace {

// Checks the hint texts from the pure functions up to the component that shows them. linesFor
// turns a control mode, the tilt setting and the key bindings into four texts, and modeOf reads
// the control mode from the presses of a frame. The last test runs KeyHints in a scene and expects
// its texts to change within a frame of a rebinding or a pad press.
TEST(KeyHintLines, FollowTheBindingsTheModeAndTilt) {
    fw::ActionMap bound;
    ASSERT_FALSE(bound.bind(fw::Action::Jump, fw::Key::J));
    ASSERT_FALSE(bound.bind(fw::Action::Duck, fw::Key::K));
    struct Case {
        const char* what;
        ControlMode mode;
        bool tilt;
        bool rebound;
        const char *jump, *duck, *start, *line;
    };
    // Rebinding changes the texts in the keys mode alone: the pad and touch rows are given the J
    // and K bindings too, yet name their own buttons and gestures. Tilt adds the lean part to the
    // short line and leaves the other three texts as they are. With several keys bound, the start
    // text and the short line name just the first.
    const Case cases[] = {
        {"keys", ControlMode::Keys, false, false, "按 空格 / W / ↑：跳跃", "按 S / ↓：低头躲避，按住一直低头",
         "连续按 空格，填满进度条开始骑行", "空格 跳跃 · S 低头"},
        {"keys rebound, tilt", ControlMode::Keys, true, true, "按 J：跳跃", "按 K：低头躲避，按住一直低头",
         "连续按 J，填满进度条开始骑行", "J 跳跃 · K 低头 · ← → 后仰 前倾"},
        {"pad, tilt", ControlMode::Pad, true, true, "按 A 键：跳跃", "按 B 键：低头躲避，按住一直低头",
         "连续按 A 键，填满进度条开始骑行", "A 跳跃 · B 低头 · 摇杆 后仰 前倾"},
        {"touch", ControlMode::Touch, false, true, "向上滑动：跳跃", "向下滑动：低头躲避",
         "连续点击屏幕，填满进度条开始骑行", "上滑 跳跃 · 下滑 低头"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const KeyHints::Lines l = KeyHints::linesFor(c.mode, c.tilt, c.rebound ? bound : fw::ActionMap());
        EXPECT_EQ(l.jump, c.jump);
        EXPECT_EQ(l.duck, c.duck);
        EXPECT_EQ(l.start, c.start);
        EXPECT_EQ(l.line, c.line);
    }
}

TEST(KeyHintLines, TheLastPressTellsTheMode) {
    struct Case {
        const char* what;
        std::function<void(fw::Input&)> press;
        std::optional<ControlMode> mode;
    };
    // Without a press there is no mode at all, which differs from falling back to the keys. When
    // Enter and the pad's A arrive in the same frame, the pad wins over the key.
    const Case cases[] = {
        {"nothing", [](fw::Input&) {}, std::nullopt},
        {"a key", [](fw::Input& in) { in.pressKey(fw::Key::J); }, ControlMode::Keys},
        {"a pad's A, which comes with Enter",
         [](fw::Input& in) {
             in.pressKey(fw::Key::Enter);
             in.pressKey(fw::Key::PadA);
         },
         ControlMode::Pad},
        {"a touch",
         [](fw::Input& in) {
             in.touchPress(1, {10, 10});
         },
         ControlMode::Touch},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fw::Input in;
        in.beginFrame(0);
        c.press(in);
        EXPECT_EQ(KeyHints::modeOf(in), c.mode);
    }
}

class KeyHintsTest : public RideFixture {
  protected:
    fw::UiText& text(const char* name) { return *rt.createObject(name).addComponent<fw::UiText>(); }
};

TEST_F(KeyHintsTest, TheTextsFollowARebindingAndThePadAndTheLeanLineOnlyInTiltMode) {
    // Controller 0 is the tilt mode, so the lean line stays on in the first round and is off in
    // the second.
    for (int controller : {0, 1}) {
        SCOPED_TRACE(controller);
        rt.prefs().setInt(PrefKeys::Controller, controller);
        // The first round leaves J bound to the jump, which would spoil the default text expected
        // at the start of the second.
        rt.input().actions().resetToDefaults();
        fw::UiText &jump = text("Jump"), &lean = text("Lean");
        auto& o = rt.createObject("Hints");
        // The object stays off until both texts are assigned, so the component does not come up
        // without them.
        o.setActive(false);
        auto* hints = o.addComponent<KeyHints>();
        hints->jumpText = &jump;
        hints->leanText = &lean;
        o.setActive(true);
        frame();
        EXPECT_EQ(jump.text, "按 空格 / W / ↑：跳跃");
        EXPECT_EQ(lean.gameObject().activeSelf(), controller == 0);

        ASSERT_FALSE(rt.input().actions().bind(fw::Action::Jump, fw::Key::J));
        frame();
        EXPECT_EQ(jump.text, "按 J：跳跃");
        // J is still bound here. The pad press alone switches the text to the pad's button.
        key(fw::Key::PadA);
        EXPECT_EQ(jump.text, "按 A 键：跳跃");
        // Removes this round's component before the next round changes the setting and the
        // bindings. The text objects stay, but the next round makes its own and hands them over by
        // pointer.
        rt.destroy(o);
        frame();
    }
    rt.input().actions().resetToDefaults();
}

} // namespace
