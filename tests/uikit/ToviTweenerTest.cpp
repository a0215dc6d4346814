// The tweener's runs on the real frame loop: where a run begins for each kind of target, how
// repeats, loops, the repeat delay and reversal play out, when the completion event fires, and
// which bus names restart a tweener or a menu group.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiModule.h"
#include "engine/ui/UiRect.h"
#include "game/core/ToviEvents.h"
#include "game/uikit/MenusTweenHolder.h"
#include "game/uikit/ToviTweener.h"
#include "game/uikit/UikitComponents.h"
#include "support/EventCounter.h"

using ::testing::ElementsAre;

namespace {

// Passed to every runFrame here, so 60 frames make one second of game time at a time scale of 1.
constexpr float kFrame = 1.0f / 60;

/// Notes the game time of every call of its method "Done".
class Completions : public fw::Component {
  public:
    // One entry per completion, in order. All tweeners of a test report to the same listener, so
    // tests clear the list where earlier runs would blur the count.
    std::vector<double> at;
    // Makes "Done" callable by its name, which is how a tweener's CompletionEvent reaches it. The
    // argument text is ignored.
    void describe(fw::FieldVisitor& f) override {
        f.method("Done", [this](std::string_view) { at.push_back(time().time()); });
    }
};

// Fixture that drives tweeners through real frames. Nothing is mocked: tests change the public
// settings, let frames pass and read back the transform, the UiRect or the tweener's own start
// time.
class TweenerTest : public ::testing::Test {
  protected:
    TweenerTest() {
        rt.log().setEcho(false);
        fw::registerUiComponents(rt.classes());
        fw::installUi(rt);
        registerUikitComponents(rt.classes());
        rt.classes().add<Completions>("Completions");
        canvas = &rt.createObject("Canvas");
        canvas->addComponent<fw::Canvas>();
        // The listener sits on an object of its own, so it goes on hearing completions when a
        // tweener's object is switched off or destroyed.
        done = rt.createObject("Listener").addComponent<Completions>();
    }

    /// A tweener on a new object, set up before its object is activated. A UI element (a UiRect
    /// at `at` below the canvas) when ui is set, else a plain object at `at` in the world.
    ToviTweener& tweener(const std::string& name, const std::function<void(ToviTweener&)>& setUp,
                         fw::Vec3 at = {}, bool ui = false) {
        auto& o = rt.createObject(name, ui ? &canvas->transform() : nullptr);
        // A tweener derives its begin and finish on activation from the position it finds and from
        // its settings, so position and setUp both have to be in place first.
        o.setActive(false);
        if (ui)
            o.addComponent<fw::UiRect>()->anchoredPosition = {at.x, at.y};
        else
            o.transform().setPosition(at);
        auto* t = o.addComponent<ToviTweener>();
        // With a linear curve, half the time means half the way, which lets tests state exact
        // values in mid-run.
        t->ease = Ease::Linear;
        // Names the target object, the method and an empty argument. It is added before setUp, so
        // a test could still change it.
        t->CompletionEvent.push_back({&done->gameObject(), "Done", ""});
        if (setUp) setUp(*t);
        o.setActive(true);
        return *t;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            rt.runFrame(kFrame);
    }
    // Rounds to the nearest whole frame: 1.1 s gives 66 frames and 0.45 s gives 27.
    void seconds(double s) { frames(static_cast<int>(s * 60 + 0.5)); }
    // For UI tweeners only; an object without a UiRect has no anchored position to read.
    static fw::Vec2 anchored(ToviTweener& t) {
        return t.gameObject().getComponent<fw::UiRect>()->anchoredPosition;
    }

    /// Runs for the given time and notes the game time at which each run began.
    std::vector<double> runStarts(ToviTweener& t, double s) {
        // The run in progress is entry 0, so the indices in the table of the repeat test count
        // from the activation.
        std::vector<double> starts = {t.startTime};
        for (int i = 0; i < static_cast<int>(s * 60 + 0.5); ++i) {
            rt.runFrame(kFrame);
            // A restart shows only as a changed startTime, looked at once per frame; an ended run
            // keeps its startTime and adds nothing.
            if (t.startTime != starts.back()) starts.push_back(t.startTime);
        }
        return starts;
    }

    // Owns everything the two pointers below refer to.
    fw::Runtime rt;
    fw::GameObject* canvas = nullptr;
    Completions* done = nullptr;
};

// The begin is the resting position times the Out factors: x is 3 * 2 = 6, while y and z stay at 4
// and 5 with their factors left alone.
TEST_F(TweenerTest, AWorldPositionTweenStartsScaledAwayFromItsRestAndEasesBack) {
    ToviTweener& t = tweener("Box", [](ToviTweener& t) { t.OutX = 2; }, {3, 4, 5});
    fw::Transform& tr = t.gameObject().transform();
    EXPECT_EQ(tr.position(), fw::Vec3(6, 4, 5)) << "jumps to the begin position on activation";
    EXPECT_EQ(t.tweenFinish, fw::Vec3(3, 4, 5));
    seconds(0.5);
    // Between 6 and 3 the middle is 4.5, reached after 0.5 s of the default run of 1 s.
    EXPECT_NEAR(tr.position().x, 4.5f, 1e-4f) << "half-way along the linear curve";
    seconds(0.6);
    EXPECT_EQ(tr.position(), fw::Vec3(3, 4, 5));
    // Moves the object by hand after the end to show that the tweener still writes every frame.
    // Code that wants to move it has to disable the tweener first.
    tr.setPosition({0, 0, 0});
    frames(1);
    EXPECT_EQ(tr.position(), fw::Vec3(3, 4, 5)) << "an ended run keeps writing its finish";
    // Writing goes on after the end, but the completion is reported once.
    EXPECT_THAT(done->at, ::testing::SizeIs(1));
}

TEST_F(TweenerTest, AUiElementBeginsFromItsRestingAnchoredPositionWithZeroReadAsAHundred) {
    struct Case {
        fw::Vec2 rest;
        float outX, outY;
        fw::Vec2 begin;
    };
    // A resting 0 could not be scaled, so it counts as 100: {0, 50} with factors 1 and 1 begins at
    // {100, 50}, and {0, 0} with 2 and 1 at {200, 100}. A factor of 0 still gives 0, as in the
    // third row, where y is -176 * 1.25 = -220.
    const Case cases[] = {
        {{0, 50}, 1, 1, {100, 50}},
        {{-190, 2}, 3, 1, {-570, 2}},
        {{0, -176}, 0, 1.25f, {0, -220}},
        {{0, 0}, 2, 1, {200, 100}},
    };
    for (const Case& c : cases) {
        ToviTweener& t = tweener(
            "Panel", [&](ToviTweener& t) { t.OutX = c.outX, t.OutY = c.outY; }, {c.rest.x, c.rest.y, 0},
            true);
        EXPECT_EQ(anchored(t), c.begin) << "rest " << c.rest.x << ", " << c.rest.y;
        seconds(1.1);
        EXPECT_EQ(anchored(t), c.rest);
        EXPECT_EQ(t.gameObject().transform().position().z, 0) << "the world position is not written";
        rt.destroy(t.gameObject());
        frames(1);
    }
}

TEST_F(TweenerTest, AScaleTweenRunsFromItsAmountOfTheRestingScale) {
    ToviTweener& t = tweener("Pop", [](ToviTweener& t) {
        t.selectedType = TweenerType::Scale;
        t.ScaleAmount = 2;
    });
    fw::Transform& tr = t.gameObject().transform();
    // The resting scale 1 times ScaleAmount 2 gives 2 on each axis, so the value half-way is 1.5.
    EXPECT_EQ(t.tweenBegin, fw::Vec3(2, 2, 2));
    EXPECT_EQ(t.tweenFinish, fw::Vec3(1, 1, 1));
    seconds(0.5);
    EXPECT_NEAR(tr.localScale().x, 1.5f, 1e-4f);
    seconds(0.6);
    EXPECT_EQ(tr.localScale(), fw::Vec3(1, 1, 1));
    // The type decides what is written: a scale tween leaves the position alone.
    EXPECT_EQ(tr.position(), fw::Vec3(0, 0, 0));

    // The second activation takes the scale it finds and returns to the one after the first.
    t.gameObject().setActive(false);
    t.gameObject().setActive(true);
    EXPECT_EQ(tr.localScale(), fw::Vec3(2, 2, 2)) << "set to the begin value at once";
    seconds(1.1);
    EXPECT_EQ(tr.localScale(), fw::Vec3(1, 1, 1));
}

// Each row is watched for 2 s. With runs of 0.5 s a loop starts at about 0, 0.5, 1 and 1.5 s, four
// runs, and completes at each restart. Two repeats give three runs, and the completion comes as
// the third begins, not when it ends.
TEST_F(TweenerTest, RepeatsLoopsAndTheCompletionEvent) {
    struct Case {
        const char* what;
        int repeatCount;
        bool loop;
        float duration;
        std::size_t runs;
        std::vector<std::size_t> completedWhenRunBegan; // indices into the run starts
        std::size_t completedAfterLastRun;              // completions at a run's end without a restart
    };
    // In the last row a run lasts 0.05 s, shorter than the delay that must lie between two starts.
    // Both restarts are refused yet still use up the repeats, which leaves one run and one
    // completion.
    const Case cases[] = {
        {"one run", 0, false, 0.5f, 1, {}, 1},
        {"two repeats: three runs, done when the last begins", 2, false, 0.5f, 3, {2}, 0},
        {"a loop completes at the end of every run", 0, true, 0.5f, 4, {1, 2, 3}, 0},
        {"repeats refused by the repeat delay are used up all the same", 2, false, 0.05f, 1, {}, 1},
    };
    for (const Case& c : cases) {
        done->at.clear();
        ToviTweener& t = tweener("Looper", [&](ToviTweener& t) {
            t.tweenRepeatCount = c.repeatCount;
            t.loopTween = c.loop;
            t.timetoFinishTween = c.duration;
        });
        const std::vector<double> starts = runStarts(t, 2);
        EXPECT_EQ(starts.size(), c.runs) << c.what;
        std::vector<double> want;
        // The check on the number of runs does not stop the test, so an index may lie past the end
        // when a row fails; it is skipped instead of read.
        for (std::size_t i : c.completedWhenRunBegan)
            if (i < starts.size()) want.push_back(starts[i]);
        std::size_t atRunStarts = 0;
        // Counts completions that fall on an expected run start. The times are compared with a
        // tolerance because startTime is a float and the listener's time a double; 0.0001 s is
        // still far less than a frame.
        for (double at : done->at)
            for (double w : want)
                atRunStarts += std::abs(at - w) < 1e-4;
        EXPECT_EQ(atRunStarts, want.size()) << c.what;
        // Together with the check before it, this rules out completions at any other time than the
        // expected ones.
        EXPECT_EQ(done->at.size(), want.size() + c.completedAfterLastRun) << c.what;
        // The repeat counter has to be back at 0 afterwards, also when the restarts were refused.
        EXPECT_EQ(t.tweenRepeat, 0) << c.what;
        rt.destroy(t.gameObject());
        frames(1);
    }
}

// Unlike button releases and menu groups, this event needs the full name: neither a longer nor a
// shorter ScriptName answers to "PricePopUp".
TEST_F(TweenerTest, ToviTweenCallRestartsOnlyTheExactNameAndNotTwiceWithinTheRepeatDelay) {
    ToviTweener& exact = tweener("A", [](ToviTweener& t) { t.ScriptName = "PricePopUp"; });
    ToviTweener& longer = tweener("B", [](ToviTweener& t) { t.ScriptName = "PricePopUpBig"; });
    ToviTweener& shorter = tweener("C", [](ToviTweener& t) { t.ScriptName = "PopUp"; });
    ToviTweener& numbered = tweener("D", [](ToviTweener& t) { t.ScriptName = "7"; });
    // Lets all four first runs end and puts the repeat delay well behind them. The four were
    // activated without a frame between them, so one start time serves as the reference for all.
    seconds(2);
    const float before = exact.startTime;

    ToviEvents::ToviTweenCall.raise(std::string("PricePopUp"));
    EXPECT_GT(exact.startTime, before);
    EXPECT_EQ(longer.startTime, before) << "a name that contains the sender is not restarted";
    EXPECT_EQ(shorter.startTime, before) << "nor one that the sender contains";
    EXPECT_FALSE(done->at.empty());
    EXPECT_TRUE(exact.canSendMessageOnComplete) << "a restart arms the completion again";

    const float first = exact.startTime;
    // Three frames are 0.05 s, still inside the repeat delay; the four that follow bring the total
    // to 7 frames, about 0.12 s, which is past it.
    frames(3);
    ToviEvents::ToviTweenCall.raise(std::string("PricePopUp"));
    EXPECT_EQ(exact.startTime, first) << "0.05 s later: ignored";
    frames(4);
    ToviEvents::ToviTweenCall.raise(std::string("PricePopUp"));
    EXPECT_GT(exact.startTime, first) << "0.12 s later: restarted";

    const float last = exact.startTime;
    // Ten more frames carry the clock past the repeat delay, so a start time that stays the same
    // is due to the sender and not to the delay.
    frames(10);
    ToviEvents::ToviTweenCall.raise(ToviSender{});
    // The number 7 matches the ScriptName "7" of the fourth tweener.
    ToviEvents::ToviTweenCall.raise(ToviSender{7});
    EXPECT_EQ(exact.startTime, last) << "no name, no restart";
    EXPECT_GT(numbered.startTime, before) << "a number is compared in its written form";

    exact.gameObject().setActive(false);
    frames(10);
    ToviEvents::ToviTweenCall.raise(std::string("PricePopUp"));
    EXPECT_EQ(exact.startTime, last) << "an inactive tweener does not listen";
}

TEST_F(TweenerTest, ReversingSwapsTheEndsAndAnOddNumberOfReversalsSticks) {
    // A panel resting at (200, 0) that comes in from (600, 0).
    ToviTweener& t = tweener(
        "Menu",
        [](ToviTweener& t) {
            t.OutX = 3;
            // The resting y of 0 counts as 100 for the begin, so only a factor of 0 keeps the
            // panel on its line; x begins at 200 * 3 = 600.
            t.OutY = 0;
            t.delayTime = 0.3f;
        },
        {200, 0, 0}, true);
    // Covers the delay of 0.3 s and the run of 1 s.
    seconds(1.5);
    EXPECT_EQ(anchored(t), fw::Vec2(200, 0));

    // Begin and finish change places and a new run starts, here from 200 out to 600. Each further
    // call swaps them again.
    t.RevereTween();
    EXPECT_EQ(t.delayTime, 0) << "a reversal drops the delay";
    frames(1);
    EXPECT_GT(anchored(t).x, 200) << "moving out at once";
    seconds(1.1);
    EXPECT_EQ(anchored(t), fw::Vec2(600, 0));
    t.RevereTween();
    seconds(1.1);
    EXPECT_EQ(anchored(t), fw::Vec2(200, 0));
    // The third reversal leaves the ends swapped, which is what the activation below relies on: it
    // begins at the rest, 200, and ends at 600.
    t.RevereTween();
    seconds(1.1);
    EXPECT_EQ(anchored(t), fw::Vec2(600, 0));

    // Values are derived on the first activation only: after one reversal the next activation
    // runs from the resting position out.
    t.gameObject().setActive(false);
    t.gameObject().setActive(true);
    EXPECT_EQ(anchored(t), fw::Vec2(200, 0));
    seconds(1.1);
    EXPECT_EQ(anchored(t), fw::Vec2(600, 0));
}

TEST_F(TweenerTest, PlayMenuTweenReversesEveryGroupWhoseNameContainsTheSender) {
    // Has to subscribe before the holder comes up, since the holder asks for its loop sound on
    // activation.
    testsupport::EventCounter loops(ToviEvents::PlayLoopSound);
    ToviTweener& panel = tweener("Panel", nullptr, {10, 0, 0});
    ToviTweener& buttons = tweener("Buttons", nullptr, {20, 0, 0});
    // A factor of 2 puts the begin at 60, away from the rest at 30, so a reversal of this group
    // would show in tweenBegin.
    ToviTweener& store = tweener("Store", [](ToviTweener& t) { t.OutX = 2; }, {30, 0, 0});
    auto& o = rt.createObject("Menus");
    o.setActive(false);
    auto* holder = o.addComponent<MenusTweenHolder>();
    // Filled in while the holder is inactive. A group pairs a name with the tweeners played
    // together, and the holder only points to them.
    holder->MenuTweens = {{"MainMenuPanel", {&panel, &buttons}}, {"StoreMenu", {&store}}};
    o.setActive(true);
    EXPECT_THAT(loops.senders, ElementsAre("MainMenuBg"));
    seconds(2);

    // "MainMenuPanel" contains "MainMenu" and "StoreMenu" does not. The direction is opposite to
    // that of the buttons, where the released name has to contain the button's name.
    ToviEvents::PlayMenuTween.raise(std::string("MainMenu"));
    EXPECT_EQ(panel.tweenBegin, fw::Vec3(10, 0, 0)) << "reversed: begins at its rest";
    EXPECT_EQ(buttons.tweenBegin, fw::Vec3(20, 0, 0));
    EXPECT_EQ(store.tweenBegin, fw::Vec3(60, 0, 0)) << "the store group was not played";
    EXPECT_LT(store.startTime, panel.startTime);

    frames(10);
    const float played = panel.startTime;
    ToviEvents::PlayMenuTween.raise(ToviSender{});
    EXPECT_EQ(panel.startTime, played) << "a raise without a name plays no group";
    // Here the sender contains the group name and not the reverse, so nothing is played.
    ToviEvents::PlayMenuTween.raise(std::string("MainMenuPanelExtra"));
    EXPECT_EQ(panel.startTime, played) << "the sender must be contained in the group name";

    o.setActive(false);
    // "Store" is part of "StoreMenu" and would match if the holder were active.
    ToviEvents::PlayMenuTween.raise(std::string("Store"));
    EXPECT_LT(store.startTime, played) << "an inactive holder does not listen";
}

TEST_F(TweenerTest, DelayDisableZeroLengthAndPause) {
    // A delay holds the begin value.
    ToviTweener& delayed = tweener("Delayed",
                                   [](ToviTweener& t) {
                                       t.OutX = 2;
                                       t.delayTime = 0.5f;
                                   },
                                   {1, 0, 0});
    // 27 frames, still short of the delay of 0.5 s, so x stays at the begin 1 * 2 = 2.
    seconds(0.45);
    EXPECT_EQ(delayed.gameObject().transform().position().x, 2);

    // A tweener may switch itself off once a run without repeats is over.
    ToviTweener& once = tweener("Once",
                                [](ToviTweener& t) {
                                    t.OutX = 2;
                                    t.canDisableScript = true;
                                    t.timetoFinishTween = 0.2f;
                                },
                                {1, 0, 0});
    seconds(0.3);
    // The run of 0.2 s is over after 0.3 s; the finish was written before the tweener switched
    // itself off.
    EXPECT_FALSE(once.enabled());
    EXPECT_EQ(once.gameObject().transform().position().x, 1);

    // A run of no length lands on the finish as its type writes it and never completes.
    done->at.clear();
    ToviTweener& instant = tweener(
        "Instant", [](ToviTweener& t) { t.timetoFinishTween = 0; }, {40, 30, 0}, true);
    frames(2);
    EXPECT_EQ(anchored(instant), fw::Vec2(40, 30));
    EXPECT_EQ(instant.gameObject().transform().position().z, 0) << "the world position is not written";
    EXPECT_TRUE(done->at.empty());

    // Game time stands still while the time scale is 0, and so does the tween.
    ToviTweener& paused = tweener("Paused", [](ToviTweener& t) { t.OutX = 3; }, {1, 0, 0});
    seconds(0.25);
    // Read back instead of computed, since only its standing still matters. After 15 frames the
    // run from 3 to 1 is about a quarter done.
    const float x = paused.gameObject().transform().position().x;
    rt.time().setTimeScale(0);
    // Sixty frames do run here; game time does not advance in them.
    seconds(1);
    EXPECT_EQ(paused.gameObject().transform().position().x, x);
    rt.time().setTimeScale(1);
    // More than the three quarters of the run that were left, so the tween picks up where it stood
    // and reaches its finish.
    seconds(1);
    EXPECT_EQ(paused.gameObject().transform().position().x, 1);
}

// Scene time and game time differ once a scene has been loaded. A run measured with one clock
// against a start taken from the other would seem 3 s old and land on its finish in the first
// frame.
TEST_F(TweenerTest, ATweenerThatComesUpWithALaterSceneStillPlays) {
    seconds(3);
    rt.time().markLevelLoaded(); // scene time 0, game time 3
    ToviTweener& t = tweener("Late", [](ToviTweener& t) { t.OutX = 2; }, {5, 0, 0});
    EXPECT_EQ(t.lastTime, 0);
    seconds(0.5);
    // From 5 * 2 = 10 to 5, the middle is 7.5.
    EXPECT_NEAR(t.gameObject().transform().position().x, 7.5f, 1e-3f) << "half-way, not landed at once";
}

} // namespace
