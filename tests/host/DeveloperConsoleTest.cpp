// The developer console: opening and closing, typing, calling an entry point, and keeping the
// typed keys away from the game.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/input/Input.h"
#include "engine/prefs/Preferences.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/ui/UiModule.h"
#include "engine/ui/UiText.h"
#include "game/core/PrefKeys.h"
#include "game/host/DeveloperConsole.h"
#include "game/host/HostComponents.h"
#include "game/host/Sorvo.h"

using ::testing::HasSubstr;

namespace {

/// Counts the frames in which the game would have seen R go down (the reload key).
class KeyWatcher : public fw::Component {
  public:
    // Both counters read the input as a game component does, in its own frame tick, so they rise
    // only for what the console lets through.
    int rDowns = 0, touches = 0;
    void frameTick() override {
        if (input().keyDown(fw::Key::R)) ++rDowns;
        if (input().pointerDown()) ++touches;
    }
};

class DeveloperConsoleTest : public ::testing::Test {
  protected:
    DeveloperConsoleTest() {
        rt.log().setEcho(false);
        rt.setDeveloperMode(true);
        fw::registerUiComponents(rt.classes());
        registerHostComponents(rt.classes());
        rt.setHost(makeDesktopHost(rt));
        fw::installUi(rt);
        console = rt.system<DeveloperConsole>();
        // Plays the test's input at the point where the runtime reads input, so that the console
        // and the game meet it within the same frame.
        rt.onInputRead = [this](fw::Runtime& r) {
            auto f = std::move(feed);
            // A moved-from std::function may still hold something, so `feed` is cleared by hand.
            // Otherwise the same keys could be played again in the next frame.
            feed = nullptr;
            if (f) f(r.input());
        };
        watcher = rt.createObject("Watcher").addComponent<KeyWatcher>();
        rt.createObject("Sorvo").addComponent<Sorvo>();
    }
    // Runs one frame of a sixtieth of a second with the given input, or with none.
    void frame(std::function<void(fw::Input&)> input = nullptr) {
        feed = std::move(input);
        rt.runFrame(1.0f / 60);
    }
    // Down and up fall in the same frame, so the key is not still held when the next frame begins.
    void key(fw::Key k) {
        frame([k](fw::Input& in) {
            in.pressKey(k);
            in.releaseKey(k);
        });
    }
    void type(const std::string& text) {
        frame([text](fw::Input& in) { in.typeText(text); });
    }
    // Gives "<closed>" when there is no prompt, which keeps a closed console apart from an open
    // one with an empty line.
    std::string shown() {
        fw::GameObject* o = rt.find("DeveloperConsole/Prompt/Line");
        return o ? o->getComponent<fw::UiText>()->text : "<closed>";
    }

    fw::Runtime rt;
    DeveloperConsole* console = nullptr;
    KeyWatcher* watcher = nullptr;
    std::function<void(fw::Input&)> feed;
};

TEST_F(DeveloperConsoleTest, BackquoteOpensAPromptThatCallsAnEntryPointOnEnter) {
    ASSERT_NE(console, nullptr);
    key(fw::Key::Backquote);
    ASSERT_TRUE(console->isOpen());
    EXPECT_EQ(shown(), "> _");
    type("`Sorvo AddCoinSV"); // the key that opened it also types its character
    EXPECT_EQ(shown(), "> Sorvo AddCoinSV_");
    key(fw::Key::Enter);
    EXPECT_EQ(rt.prefs().getInt(PrefKeys::TotalCurrency), 500);
    EXPECT_EQ(console->line(), "");
    // The answer to the last call stands above a new, empty prompt line.
    EXPECT_EQ(shown(), "Host calls Sorvo.AddCoinSV\n> _");
    EXPECT_TRUE(rt.log().contains("Host calls Sorvo.AddCoinSV"));

    key(fw::Key::Backquote);
    frame();
    EXPECT_FALSE(console->isOpen());
    EXPECT_EQ(rt.find("DeveloperConsole"), nullptr);
}

TEST_F(DeveloperConsoleTest, WithoutDeveloperModeBackquoteOpensNothingAndTheGameKeepsItsKeys) {
    // Switched off after the fixture has set everything up with it on, so the console has to look
    // at the mode when the key comes and not just at set-up.
    rt.setDeveloperMode(false);
    key(fw::Key::Backquote);
    EXPECT_FALSE(console->isOpen());
    EXPECT_EQ(rt.find("DeveloperConsole"), nullptr);
    type("Sorvo AddCoinSV");
    frame([](fw::Input& in) { in.pressKey(fw::Key::Enter); });
    EXPECT_FALSE(rt.prefs().hasKey(PrefKeys::TotalCurrency)) << "nothing was called";
    key(fw::Key::R);
    // The same watcher sees R here that must not see it in the next test while the console is
    // open.
    EXPECT_EQ(watcher->rDowns, 1);
}

TEST_F(DeveloperConsoleTest, WhileOpenTheGameSeesNoKeysOrTouches) {
    key(fw::Key::R);
    // One R is counted before the console opens. The count must stay at 1 while it is open and
    // reach 2 after it closes, which shows that the watcher was still working in between.
    EXPECT_EQ(watcher->rDowns, 1);
    key(fw::Key::Backquote);
    key(fw::Key::R);
    type("r");
    frame([](fw::Input& in) { in.pointerPress({10, 10}); });
    frame([](fw::Input& in) { in.pointerRelease({10, 10}); });
    EXPECT_EQ(watcher->rDowns, 1);
    EXPECT_EQ(watcher->touches, 0);
    // A space typed and still held: the waiting rider starts on any held key, so none is held.
    frame([](fw::Input& in) {
        in.pressKey(fw::Key::Space);
        in.typeText(" ");
    });
    EXPECT_FALSE(rt.input().anyKey());
    // Space was never released, so a second frame checks that the held key does not come back once
    // the frame of its press is over.
    frame();
    EXPECT_FALSE(rt.input().anyKey());
    key(fw::Key::Escape); // closes it, and the back key goes no further
    EXPECT_FALSE(console->isOpen());
    key(fw::Key::R);
    EXPECT_EQ(watcher->rDowns, 2);
}

TEST_F(DeveloperConsoleTest, BackspaceRemovesWholeCharacters) {
    key(fw::Key::Backquote);
    // Each of the two Chinese characters takes three bytes in UTF-8, so removing a single byte
    // would leave a broken one. Three presses take the line from "Sorvo 加油" to "Sorvo 加", then
    // "Sorvo " with its space, then "Sorvo".
    type("Sorvo 加油");
    key(fw::Key::Backspace);
    EXPECT_EQ(console->line(), "Sorvo 加");
    key(fw::Key::Backspace);
    key(fw::Key::Backspace);
    EXPECT_EQ(console->line(), "Sorvo");
}

TEST_F(DeveloperConsoleTest, ALineWithoutAMethodOrForAMissingObjectSaysWhy) {
    // The static run() takes a line directly, so these cases need no open prompt. A line of
    // nothing but spaces gets the same answer as one without a method.
    EXPECT_EQ(DeveloperConsole::run(rt, "Sorvo"), "usage: Object Method [argument]");
    EXPECT_EQ(DeveloperConsole::run(rt, "   "), "usage: Object Method [argument]");
    EXPECT_THAT(DeveloperConsole::run(rt, "Nobody Hello"), HasSubstr("no active object named Nobody"));
    // Spaces before the object, around the method and at the end are dropped, while those inside
    // the argument stay: "high  up" keeps both of its spaces.
    EXPECT_THAT(DeveloperConsole::run(rt, "  Sorvo   Fly  high  up "), HasSubstr("Sorvo.Fly(high  up)"));
}

TEST_F(DeveloperConsoleTest, ThePromptSurvivesASceneChange) {
    key(fw::Key::Backquote);
    ASSERT_NE(rt.find("DeveloperConsole"), nullptr);
    // Reads the mark that keeps an object through scene loads; no scene is loaded here.
    EXPECT_TRUE(rt.find("DeveloperConsole")->survivesSceneLoads());
}

} // namespace
