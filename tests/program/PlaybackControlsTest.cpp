// The keys of a playback in a window: pause and go on, x1 / x2 / x4, leave; the line on screen says
// where the playback stands.
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/prefs/MemoryPreferences.h"
#include "engine/program/PlaybackControls.h"
#include "engine/scene/Runtime.h"
#include "engine/ui/UiText.h"

namespace {

// Sends key taps to the playback controls and checks pausing, speed, leaving and the text on
// screen. A tap puts a press and then a release through the input, with a new input frame and a
// read by the controls for both; the text is then looked up in the runtime by object path. One
// test leads a single set of controls through a chain of steps, then takes fresh controls for each
// leaving key.
struct Controls {
    Controls() {
        rt.log().setEcho(false);
        rt.setPrefs(std::make_unique<fw::MemoryPreferences>());
        keys.actions().load(rt.prefs());
    }
    void tap(fw::Key k) {
        keys.beginFrame();
        keys.pressKey(k);
        controls.read(keys);
        keys.beginFrame();
        keys.releaseKey(k);
        controls.read(keys);
    }
    std::string line() const { return rt.find("PlaybackKeys/Line")->getComponent<fw::UiText>()->text; }

    fw::Runtime rt;
    fw::Input keys;
    // Built from rt, so it has to stay declared after it: members are constructed in declaration
    // order.
    fw::PlaybackControls controls{rt};
};

} // namespace

TEST(PlaybackControls, KeysPauseChangeTheSpeedAndLeave) {
    using fw::Key;
    // The rows share one Controls, so each expectation builds on the row before: Right gives 2,
    // then 4, then stays at 4, and a pause keeps the speed.
    struct Step {
        Key key;
        bool paused;
        int speed;
        const char* says;
    } steps[] = {
        {Key::Right, false, 2, "×2"},    {Key::Right, false, 4, "×4"}, {Key::Right, false, 4, "×4"},
        {Key::Space, true, 4, "已暂停"}, {Key::PadA, false, 4, "×4"},  {Key::Left, false, 2, "×2"},
        {Key::Left, false, 1, "×1"},     {Key::Left, false, 1, "×1"},
    };
    Controls c;
    EXPECT_NE(c.line().find("Esc 离开"), std::string::npos) << "the keys are on screen from the start";
    for (const Step& s : steps) {
        c.tap(s.key);
        EXPECT_EQ(c.controls.paused(), s.paused);
        EXPECT_EQ(c.controls.speed(), s.speed);
        EXPECT_NE(c.line().find(s.says), std::string::npos) << c.line();
        EXPECT_FALSE(c.controls.leaving());
    }
    for (Key back : {Key::Escape, Key::PadB, Key::PadBack}) {
        Controls leave;
        leave.tap(back);
        EXPECT_TRUE(leave.controls.leaving());
    }
}
