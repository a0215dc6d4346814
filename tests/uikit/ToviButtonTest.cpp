// Configurable buttons: the two button events through the pointer path, the keys every release
// writes, whose action a release runs, the delay, the actions and the vibration.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/Device.h"
#include "engine/app/Host.h"
#include "engine/prefs/MemoryPreferences.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiModule.h"
#include "engine/ui/UiRect.h"
#include "game/core/PrefKeys.h"
#include "game/host/Vibration.h"
#include "game/uikit/ToviButton.h"
#include "game/uikit/UikitComponents.h"
#include "support/TempAssets.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

/// Counts the writes of the two keys every release writes.
class CountingPrefs : public fw::MemoryPreferences {
  public:
    // Tests that seed a key first set the counts back to 0, because the seeding goes through the
    // same overrides and would be counted.
    int game111Writes = 0, xWrites = 0;
    // The write is counted before it is passed on, so writing a value equal to the stored one
    // counts as well.
    void setString(std::string_view key, std::string_view value) override {
        if (key == PrefKeys::Game111) ++game111Writes;
        MemoryPreferences::setString(key, value);
    }
    void setFloat(std::string_view key, float value) override {
        if (key == PrefKeys::X) ++xWrites;
        MemoryPreferences::setFloat(key, value);
    }
};

// A recording host that also has a vibrator to offer: it answers the service lookup with a
// non-empty handle and every other call with empty text. The plain RecordingHost stands for a
// device without one.
class VibratingHost : public fw::RecordingHost {
  protected:
    std::string answer(std::string_view method, const std::vector<std::string>& args) override {
        return method == "getSystemService" ? "vibrator" : "";
    }
};

/// Hears the bus and the button events as "event:sender" lines, with the game time.
struct Journal {
    // Lines stand in the order the events were raised, so comparing the whole list checks the
    // order too. Tests clear it between rounds.
    std::vector<std::string> lines;
    // Filled by Sound alone, so its size is the number of clicks heard. Clearing lines does not
    // clear it.
    std::vector<double> clickTimes;
    // Sound reads the clock through this pointer, so it has to be set before the first click can
    // be heard.
    fw::Runtime* rt = nullptr;
    // A sender without text leaves nothing after the colon, which is why the mute events are
    // expected as "mute:".
    void add(const char* what, const ToviSender& s) {
        lines.push_back(std::string(what) + ":" + std::string(senderText(s)));
    }
    void Down(const ToviSender& s, const ToviEventArgs&) { add("down", s); }
    void Up(const ToviSender& s, const ToviEventArgs&) { add("up", s); }
    void Sound(const ToviSender& s, const ToviEventArgs&) {
        add("sound", s);
        clickTimes.push_back(rt->time().time());
    }
    void Mute(const ToviSender& s, const ToviEventArgs&) { add("mute", s); }
    void Unmute(const ToviSender& s, const ToviEventArgs&) { add("unmute", s); }
    void Action(const ToviSender& s, const ToviEventArgs&) { add("action", s); }
    void Tween(const ToviSender& s, const ToviEventArgs&) { add("tween", s); }
    void MoreGames(const ToviSender& s, const ToviEventArgs&) { add("moregames", s); }
};

// Fixture with a runtime whose preferences and host are replaced by counting and recording ones,
// and a canvas to hold the buttons. The events are reached through their classes and not through
// the runtime, so one journal is subscribed per test and taken off again at the end.
class ToviButtonTest : public ::testing::Test {
  protected:
    ToviButtonTest() {
        rt.log().setEcho(false);
        // The runtime takes ownership of the store and of the host; the raw pointers are taken
        // before the move so that tests can still look inside.
        auto p = std::make_unique<CountingPrefs>();
        prefs = p.get();
        rt.setPrefs(std::move(p));
        auto h = std::make_unique<VibratingHost>();
        host = h.get();
        rt.setHost(std::move(h));
        // Vibration looks its service up once and keeps it, so it must forget the previous test's
        // host before a button here vibrates.
        Vibration::forgetHost();
        fw::registerUiComponents(rt.classes());
        fw::installUi(rt);
        registerUikitComponents(rt.classes());
        // Runs at the point of a frame where input is read. The feed is moved out and then set to
        // null, since a moved-from function has no specified content; each feed thus reaches
        // exactly one frame, and a press is not repeated on the next.
        rt.onInputRead = [this](fw::Runtime& r) {
            auto f = std::move(feed);
            feed = nullptr;
            if (f) f(r.input());
        };
        canvas = &rt.createObject("Canvas");
        canvas->addComponent<fw::Canvas>();
        journal.rt = &rt;
        // Subscribed with the address of the journal member, so the destructor has to remove the
        // same pairs of method and object.
        ToviButtonEvents::buttonDown.add<&Journal::Down>(&journal);
        ToviButtonEvents::buttonUp.add<&Journal::Up>(&journal);
        ToviEvents::PlaySingleShotSound.add<&Journal::Sound>(&journal);
        ToviEvents::MuteSound.add<&Journal::Mute>(&journal);
        ToviEvents::playSound.add<&Journal::Unmute>(&journal);
        ToviEvents::ToviActionCall.add<&Journal::Action>(&journal);
        ToviEvents::ToviTweenCall.add<&Journal::Tween>(&journal);
        ToviEvents::OpenMoreGames.add<&Journal::MoreGames>(&journal);
    }
    // The events outlive the fixture. A subscription left behind would call into a destroyed
    // journal as soon as the next test raised the event.
    ~ToviButtonTest() override {
        ToviButtonEvents::buttonDown.remove<&Journal::Down>(&journal);
        ToviButtonEvents::buttonUp.remove<&Journal::Up>(&journal);
        ToviEvents::PlaySingleShotSound.remove<&Journal::Sound>(&journal);
        ToviEvents::MuteSound.remove<&Journal::Mute>(&journal);
        ToviEvents::playSound.remove<&Journal::Unmute>(&journal);
        ToviEvents::ToviActionCall.remove<&Journal::Action>(&journal);
        ToviEvents::ToviTweenCall.remove<&Journal::Tween>(&journal);
        ToviEvents::OpenMoreGames.remove<&Journal::MoreGames>(&journal);
        Vibration::forgetHost();
    }

    /// A 100x100 button centred at (x, y) of the canvas, its settings applied before it is created.
    ToviButton& button(const std::string& name, std::function<void(ToviButton&)> setUp = nullptr,
                       fw::Vec2 at = {0, 0}) {
        // The object is inactive while its components are added and setUp runs, so activation
        // finds the final settings. The test of missing references depends on that, as the button
        // reports them when it comes up.
        auto& o = rt.createObject(name, &canvas->transform());
        o.setActive(false);
        auto* r = o.addComponent<fw::UiRect>();
        r->anchoredPosition = at;
        o.addComponent<fw::UiImage>();
        auto* b = o.addComponent<ToviButton>();
        if (setUp) setUp(*b);
        o.setActive(true);
        return *b;
    }
    /// A button that records that its action ran, in the preference store.
    ToviButton& marking(const std::string& name, fw::Vec2 at = {0, 0}) {
        return button(
            name,
            [name](ToviButton& b) {
                // For this action stringValue is the key and levelToLoad the value: a button "A"
                // stores "yes" under "ran A". A key per name shows which of several buttons acted.
                b.SelectedButtonType = ButtonType::SetPlayerPrefence;
                b.stringValue = "ran " + name;
                b.levelToLoad = "yes";
            },
            at);
    }
    // Looks only for the key, so deleteAll() on the preferences resets the answer for all buttons.
    bool ran(const std::string& name) { return prefs->hasKey("ran " + name); }

    // Runs one frame of 1/60 s. Without an argument the feed is null and the frame gets no
    // simulated input.
    void frame(std::function<void(fw::Input&)> input = nullptr) {
        feed = std::move(input);
        rt.runFrame(1.0f / 60);
    }
    // Canvas points count from the centre, which lies at pixel (640, 360): the canvas point (400,
    // 300) becomes pixel (1040, 660).
    fw::Vec2 pixel(fw::Vec2 canvasPoint) const { return canvasPoint + fw::Vec2(640, 360); }
    void press(fw::Vec2 at = {0, 0}) {
        // The pixel is captured by value because the lambda runs later, inside the frame.
        frame([p = pixel(at)](fw::Input& in) { in.pointerPress(p); });
    }
    void release(fw::Vec2 at = {0, 0}) {
        frame([p = pixel(at)](fw::Input& in) { in.pointerRelease(p); });
    }
    /// Raises buttonUp as the named button's release would.
    void released(const std::string& name) {
        // Skips the pointer path, so no buttonDown is heard and no button has to be hit. Listeners
        // run during the raise, while the delayed click and action need frames after it; most
        // callers therefore add another frame() before they check.
        ToviButtonEvents::buttonUp.raise(name);
        frame();
    }
    // Gives the first argument of each "vibrate" call in call order, or an empty string for a call
    // without arguments. The host's list keeps growing, so a test in rounds compares sizes or
    // clears the calls first.
    std::vector<std::string> vibrations() const {
        std::vector<std::string> out;
        for (const auto& c : host->calls())
            if (c.method == "vibrate") out.push_back(c.args.empty() ? "" : c.args[0]);
        return out;
    }

    // Declared before rt, which is built from its directory; members are destroyed in reverse
    // order, so the directory also outlasts the runtime.
    testsupport::TempAssets assets;
    fw::Runtime rt{assets.dir()};
    // prefs, host and canvas are borrowed from rt and must not be deleted here.
    CountingPrefs* prefs = nullptr;
    VibratingHost* host = nullptr;
    fw::GameObject* canvas = nullptr;
    Journal journal;
    // Input for the next frame only; null when there is none.
    std::function<void(fw::Input&)> feed;
};

// The button reaches 50 units to each side of the centre, so a release at (400, 300) is well
// outside it. The release still belongs to the button that took the press.
TEST_F(ToviButtonTest, APressRaisesButtonDownAndItsReleaseButtonUpWhereverItIsReleased) {
    button("Play");
    press();
    EXPECT_THAT(journal.lines, ElementsAre("down:Play"));
    release({400, 300}); // far off the button
    EXPECT_THAT(journal.lines, ElementsAre("down:Play", "up:Play"));
    // Even with a delay of 0 the click is a delayed call, so it is not heard in the frame of the
    // release but one frame later.
    frame();
    EXPECT_THAT(journal.lines, ElementsAre("down:Play", "up:Play", "sound:Click"));
    EXPECT_THAT(vibrations(), ElementsAre("5"));
}

/// What the HUD and the card do on a press: hide the pressed button's panel, or leave the scene.
struct OnPress {
    fw::Runtime* rt = nullptr;
    // Runs in the middle of the press, before the release exists, so the pressed button is already
    // inactive or its scene is being left when the pointer comes up.
    void Down(const ToviSender& s, const ToviEventArgs&) {
        if (senderText(s) == "Pause") rt->find("Pause")->setActive(false);
        if (senderText(s) == "PlayAgain") rt->scenes().loadScene("Elsewhere");
    }
};

// An inactive button does not listen to buttonUp, so a press that hides its own button could lose
// the second half of the click. The test asks for the whole sequence in both cases: the events,
// the action, the two keys and the vibration.
TEST_F(ToviButtonTest, AReleaseCompletesWhenThePressHidTheButtonOrLeftTheScene) {
    // An empty scene is enough; it only gives loadScene something to load.
    assets.write("scenes/Elsewhere.json", R"({"objects": []})");
    OnPress onPress{&rt};
    ToviButtonEvents::buttonDown.add<&OnPress::Down>(&onPress);
    for (const char* name : {"Pause", "PlayAgain"}) {
        SCOPED_TRACE(name);
        journal.lines.clear();
        // Both keys are seeded with values other than those a release writes, so finding "kaishi"
        // and 3.73 afterwards proves that they were written.
        prefs->setString(PrefKeys::Game111, "chongwan");
        prefs->setFloat(PrefKeys::X, 120.5f);
        marking(name);
        // Vibrations add up over both names, so the check is for one more than before this round.
        const std::size_t vibrated = vibrations().size();
        press();
        release();
        frame();
        EXPECT_THAT(journal.lines,
                    ElementsAre(std::string("down:") + name, std::string("up:") + name, "sound:Click"));
        EXPECT_TRUE(ran(name)) << "its own action ran";
        EXPECT_EQ(prefs->getString(PrefKeys::Game111), "kaishi");
        EXPECT_FLOAT_EQ(prefs->getFloat(PrefKeys::X), 3.73f) << "a replay starts where the scene starts";
        EXPECT_EQ(vibrations().size(), vibrated + 1);
    }
    // onPress lives on the stack of this test and has to leave the event before it goes. The
    // checks above are EXPECTs, which do not return early, so this line is reached after a failed
    // one too.
    ToviButtonEvents::buttonDown.remove<&OnPress::Down>(&onPress);
}

// The writes come from each listening button, whether or not the release is its own: five buttons
// make five writes of each key.
TEST_F(ToviButtonTest, EveryReleaseWritesTheTwoKeysOncePerListeningButton) {
    for (const char* name : {"A", "B", "C", "D", "E"})
        button(name);
    prefs->setString(PrefKeys::Game111, "chongwan");
    prefs->setFloat(PrefKeys::X, 120.5f);
    // Seeding has just raised both counts to 1; without the reset the first check would see 6
    // instead of 5.
    prefs->game111Writes = prefs->xWrites = 0;

    // The name holds a lower-case "a", "d" and "e" but none of the capitals A to E, and matching
    // respects case.
    released("Unrelated"); // no button of that name: every action stays empty
    EXPECT_EQ(prefs->game111Writes, 5);
    EXPECT_EQ(prefs->xWrites, 5);
    EXPECT_EQ(prefs->getString(PrefKeys::Game111), "kaishi");
    EXPECT_FLOAT_EQ(prefs->getFloat(PrefKeys::X), 3.73f);
    // The click belongs to the delayed action of a matching button, so a release that matches none
    // stays silent.
    EXPECT_THAT(journal.clickTimes, IsEmpty());

    rt.find("C")->setActive(false);
    // Four buttons still listen, so the count goes from 5 to 9.
    released("A");
    EXPECT_EQ(prefs->game111Writes, 9) << "an inactive button does not listen";
}

// The test is whether the released name contains the button's own name, not the other way round.
// Releasing "AB" therefore runs "A", "AB" and "B", while releasing "A" leaves "AB" alone.
TEST_F(ToviButtonTest, AReleaseRunsTheActionOfEveryButtonWhoseNameItContains) {
    struct Case {
        std::string released;
        std::vector<bool> ran; // A, AB, B, Play
    };
    const Case cases[] = {
        {"A", {true, false, false, false}},
        {"AB", {true, true, true, false}},
        {"B", {false, false, true, false}},
        {"PlayAgain", {true, false, false, true}}, // "PlayAgain" contains "A" and "Play"
        {"play", {false, false, false, false}},    // case matters
    };
    for (const Case& c : cases) {
        // Removes the "ran" keys of the previous round, which would otherwise count as actions of
        // this one.
        prefs->deleteAll();
        for (const char* n : {"A", "AB", "B", "Play"})
            marking(n);
        released(c.released);
        frame();
        EXPECT_EQ((std::vector<bool>{ran("A"), ran("AB"), ran("B"), ran("Play")}), c.ran) << c.released;
        // Each round creates the four names anew, and the old buttons would listen and match too
        // if they stayed. The frame after the loop lets the runtime deal with the destroyed
        // objects before the names return.
        for (const char* n : {"A", "AB", "B", "Play"})
            rt.destroy(*rt.find(n));
        frame();
    }
}

// One delay governs both the click and the action: neither may come early and both must have come
// soon after it has passed.
TEST_F(ToviButtonTest, TheClickAndTheActionComeDelayInActionAfterTheRelease) {
    auto& b = marking("Later");
    // Set after the button is already active, so the delay has to be read at the release and not
    // at creation.
    b.DelayInAction = 0.5f;
    const double releasedAt = rt.time().time();
    released("Later");
    // released() has already run one frame, so about 0.47 s have passed at the first check and
    // about 0.57 s at the second, on either side of the 0.5 s delay.
    rt.runFor(0.45);
    EXPECT_FALSE(ran("Later"));
    EXPECT_THAT(journal.clickTimes, IsEmpty());
    rt.runFor(0.1);
    EXPECT_TRUE(ran("Later"));
    ASSERT_EQ(journal.clickTimes.size(), 1u);
    // The call can only come on a frame, so it may miss the exact time by up to one frame length;
    // the small extra term absorbs rounding.
    EXPECT_NEAR(journal.clickTimes[0] - releasedAt, 0.5, 1.0 / 60 + 1e-6);
}

TEST_F(ToviButtonTest, PausedThenResumedMutesAndStopsTimeThenRestoresBoth) {
    button("Pause", [](ToviButton& b) { b.SelectedButtonType = ButtonType::GamePaused; });
    button("Resume", [](ToviButton& b) { b.SelectedButtonType = ButtonType::Gameresumed; });
    released("Pause");
    frame();
    // The click is raised before the action does its work, so it comes ahead of the mute.
    EXPECT_THAT(journal.lines, ElementsAre("up:Pause", "sound:Click", "mute:"));
    EXPECT_EQ(rt.time().timeScale(), 0.0f);
    journal.lines.clear();
    ToviButtonEvents::buttonUp.raise(std::string("Resume"));
    // Delayed calls count game time, which stands still; the action runs on a later frame
    // all the same, since its delay is 0.
    frame();
    frame();
    EXPECT_THAT(journal.lines, ElementsAre("up:Resume", "sound:Click", "unmute:"));
    EXPECT_EQ(rt.time().timeScale(), 1.0f);
}

TEST_F(ToviButtonTest, ObjectAndComponentActions) {
    auto& shown = rt.createObject("Shown");
    shown.setActive(false);
    auto& hidden = rt.createObject("Hidden");
    // Any component with an enabled flag would do as a target. Its object is called "Holder",
    // which none of the released names contains, so it never acts as a button itself.
    auto* part = rt.createObject("Holder").addComponent<ToviButton>();
    button("Swap", [&](ToviButton& b) {
        b.SelectedButtonType = ButtonType::TargetActiveDeactiveParent;
        b.ObjectToActivate = &shown;
        b.ObjectToDeActivate = &hidden;
    });
    button("Off", [&](ToviButton& b) {
        b.SelectedButtonType = ButtonType::ScriptDisable;
        b.behaviour = part;
    });
    button("On", [&](ToviButton& b) {
        b.SelectedButtonType = ButtonType::ScriptActive;
        b.behaviour = part;
    });
    // None of the three names contains another, so each release runs exactly one action.
    released("Swap");
    frame();
    EXPECT_TRUE(shown.activeSelf());
    EXPECT_FALSE(hidden.activeSelf());
    // Switching off comes first because the component starts enabled; "On" would prove nothing
    // before "Off" has worked.
    released("Off");
    frame();
    EXPECT_FALSE(part->enabled());
    released("On");
    frame();
    EXPECT_TRUE(part->enabled());
}

// The string action stores its text as it is, while the integer action accepts a value only if the
// whole text is a number that fits an int. Refused values must leave no key, no vibration and a
// line in the log.
TEST_F(ToviButtonTest, PreferenceActionsStoreTheValueUnderTheKey) {
    struct Case {
        ButtonType type;
        std::string value;
        bool storedInt, storedString;
    };
    // "4x" begins with a number but does not end with it, the empty text has no digits, and
    // 99999999999 is above 2147483647, the largest 32-bit int.
    const Case cases[] = {
        {ButtonType::SetPlayerPrefence, "Level_3", false, true},
        {ButtonType::SetPlayerPrefenceInt, "42", true, false},
        {ButtonType::SetPlayerPrefenceInt, "-7", true, false},
        {ButtonType::SetPlayerPrefenceInt, "4x", false, false},
        {ButtonType::SetPlayerPrefenceInt, "", false, false},
        {ButtonType::SetPlayerPrefenceInt, "99999999999", false, false},
    };
    for (const Case& c : cases) {
        // All rounds share the key "Key" and one list of host calls, so both are emptied to keep
        // an earlier success from hiding a failure.
        prefs->deleteAll();
        host->clearCalls();
        auto& b = button("Store", [&](ToviButton& x) {
            x.SelectedButtonType = c.type;
            x.stringValue = "Key";
            x.levelToLoad = c.value;
        });
        released("Store");
        frame();
        EXPECT_EQ(prefs->hasKey("Key"), c.storedInt || c.storedString) << c.value;
        // std::stoi throws on the empty text and on the number that is too large, so it is called
        // only for rows expected to succeed.
        if (c.storedInt) {
            EXPECT_EQ(prefs->getInt("Key"), std::stoi(c.value));
        }
        if (c.storedString) {
            EXPECT_EQ(prefs->getString("Key"), c.value);
        }
        const bool failed = !c.storedInt && !c.storedString;
        EXPECT_EQ(vibrations().empty(), failed) << "a failed action skips the vibration: '" << c.value << "'";
        if (failed) {
            // The log is not cleared between rounds, but the message quotes the value, so each
            // failing row is looked up by its own text.
            EXPECT_TRUE(rt.log().contains("levelToLoad '" + c.value + "' is not a whole number"));
        }
        rt.destroy(b.gameObject());
        frame();
    }
}

TEST_F(ToviButtonTest, LinkMusicAndCallActions) {
    // openedUrls() and setHeadless() belong to the desktop device, so the general device reference
    // is cast down to it.
    auto& device = static_cast<fw::DesktopDevice&>(rt.device());
    device.setHeadless(true);
    struct Case {
        ButtonType type;
        std::vector<std::string> heard; // after "up:Go" and "sound:Click"
        std::string url;                // opened, if any
    };
    // Each row names what follows the two lines that all types share. OpenUrl is the one type here
    // that both raises an event and opens an address; EventGenerator does nothing beyond the
    // click.
    const Case cases[] = {
        {ButtonType::EventGenerator, {}, ""},
        {ButtonType::OpenUrl, {"moregames:"}, "market://search?q=pub:Freewheel%20Games"},
        {ButtonType::FbLike, {}, "https://www.facebook.com/FreewheelGames"},
        {ButtonType::PramoteGame, {}, "market://details?id=com.freewheel.downhill"},
        {ButtonType::OpenReview, {}, "market://details?id=com.freewheel.game"},
        {ButtonType::StopMusic, {"mute:"}, ""},
        {ButtonType::StartMusic, {"unmute:"}, ""},
        {ButtonType::ToviActionScriptCall, {"action:Fire"}, ""},
        {ButtonType::ToviTweenScriptCall, {"tween:Fire"}, ""},
    };
    for (const Case& c : cases) {
        journal.lines.clear();
        // The list of addresses grows over the rows, so a row without one is checked by the count
        // staying the same and the others by the last entry.
        const std::size_t urls = device.openedUrls().size();
        auto& b = button("Go", [&](ToviButton& x) {
            x.SelectedButtonType = c.type;
            // Becomes the sender of the action and tween events, hence "action:Fire" and
            // "tween:Fire". It is set for every row, and the other types do not show it.
            x.toviActionScriptIDName = "Fire";
        });
        released("Go");
        frame();
        std::vector<std::string> expected = {"up:Go", "sound:Click"};
        expected.insert(expected.end(), c.heard.begin(), c.heard.end());
        EXPECT_EQ(journal.lines, expected) << static_cast<int>(c.type);
        if (c.url.empty()) {
            EXPECT_EQ(device.openedUrls().size(), urls);
        } else
            EXPECT_EQ(device.openedUrls().back(), c.url);
        rt.destroy(b.gameObject());
        frame();
    }
    // Checked after all other types have run, so it also proves that none of them asks the
    // application to quit.
    EXPECT_FALSE(rt.quitRequested());
    button("Exit", [](ToviButton& x) { x.SelectedButtonType = ButtonType::ApplicationQuit; });
    released("Exit");
    frame();
    EXPECT_TRUE(rt.quitRequested());
}

// A missing reference is reported twice over in effect: by a log line at creation, and at the
// release by an action that stops. The click precedes the action and the vibration follows it, so
// two clicks are heard and nothing vibrates.
TEST_F(ToviButtonTest, MissingReferencesAreReportedAtCreationAndStopTheActionBeforeTheVibration) {
    button("Show", [](ToviButton& b) { b.SelectedButtonType = ButtonType::TargetActiveOnly; });
    button("Toggle", [](ToviButton& b) { b.SelectedButtonType = ButtonType::ScriptActive; });
    EXPECT_TRUE(rt.log().contains("Show plz give reference to ObjectToActivate variable"));
    EXPECT_TRUE(rt.log().contains("Toggle plz give reference to behaviour variable"));
    released("Show");
    frame();
    released("Toggle");
    frame();
    EXPECT_EQ(journal.clickTimes.size(), 2u) << "the click still sounds";
    EXPECT_THAT(vibrations(), IsEmpty());
}

// Three releases lead to three host calls: one lookup and two vibrations. The second "Buzz" reuses
// the service found by the first, and "Quiet" does not reach the host at all.
TEST_F(ToviButtonTest, TheVibratorIsAskedForOnceAndEachActionVibratesFiveMilliseconds) {
    button("Buzz");
    button("Quiet", [](ToviButton& b) { b.canVibrate = false; });
    released("Buzz");
    frame();
    released("Buzz");
    frame();
    released("Quiet");
    frame();
    std::vector<std::string> methods;
    for (const auto& c : host->calls())
        methods.push_back(c.method);
    EXPECT_THAT(methods, ElementsAre("getSystemService", "vibrate", "vibrate"));
    EXPECT_THAT(host->calls()[0].args, ElementsAre("vibrator"));
    EXPECT_THAT(vibrations(), ElementsAre("5", "5"));
}

TEST_F(ToviButtonTest, WithoutAVibratorTheButtonLogsTheFailureAndTheGameGoesOn) {
    rt.setHost(std::make_unique<fw::RecordingHost>());
    // Has to follow setHost, so that the next lookup goes to the new host, which has no vibrator.
    Vibration::forgetHost();
    // The marker shows that the action itself was complete before the vibration failed.
    marking("Buzz");
    released("Buzz");
    frame();
    EXPECT_TRUE(ran("Buzz"));
    EXPECT_TRUE(rt.log().contains("Buzz: Vibration: the host has no vibrator service"));
}

TEST_F(ToviButtonTest, SubmitOnTheSelectedButtonRunsOnlyItsOwnAction) {
    marking("Enter");
    // Reaches from 250 to 350 across, so the press at the centre cannot hit it.
    marking("Other", {300, 0});
    press(); // selects the button
    release();
    frame();
    // The click that selected the button has left a marker, journal lines and writes of its own;
    // they are cleared so that the checks see the key press alone.
    prefs->deleteAll();
    journal.lines.clear();
    prefs->game111Writes = 0;
    frame([](fw::Input& in) { in.pressKey(fw::Key::Enter); });
    // The submitted action is a delayed call like that of a release and needs a further frame.
    frame();
    EXPECT_TRUE(ran("Enter"));
    EXPECT_FALSE(ran("Other"));
    EXPECT_EQ(prefs->game111Writes, 1) << "no buttonUp: the other button writes nothing";
    EXPECT_THAT(journal.lines, ElementsAre("sound:Click"));
}

// The two methods are reached by name, as a message from elsewhere would reach them, and need no
// release. Each must make one host call without arguments, in the order sent.
TEST_F(ToviButtonTest, MusicTogglesCallTheHost) {
    auto& b = button("Music");
    EXPECT_TRUE(b.gameObject().sendMessage("yinyueOpen"));
    EXPECT_TRUE(b.gameObject().sendMessage("yinyueJian"));
    ASSERT_EQ(host->calls().size(), 2u);
    EXPECT_EQ(host->calls()[0], (fw::HostCall{"JniSound", {}}));
    EXPECT_EQ(host->calls()[1], (fw::HostCall{"JniSoundjian", {}}));
}

} // namespace
