// The HUD widgets: the fill timer's countdown and count-up, its hiding, and the blinking texts.
#include <gtest/gtest.h>

#include <cmath>

#include "HudFixture.h"
#include "engine/scene/Runtime.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"
#include "game/hud/ToviTimer.h"
#include "game/hud/blinkingText.h"

namespace {

class Widgets : public ::testing::Test {
  protected:
    Widgets() { rt.log().setEcho(false); }
    ToviTimer& timer(bool inverse) {
        auto& o = rt.createObject("MagnetTimer");
        // The object stays inactive while its parts are wired up, so that activation, which hides
        // the container, finds Container, Count and fillImage already set.
        o.setActive(false);
        auto* t = o.addComponent<ToviTimer>();
        auto& box = rt.createObject("Container", &o.transform());
        t->Container = &box;
        t->Count = rt.createObject("Count", &box.transform()).addComponent<fw::UiText>();
        t->fillImage = rt.createObject("Fill", &box.transform()).addComponent<fw::UiImage>();
        t->isInverse = inverse;
        o.setActive(true);
        return *t;
    }
    void seconds(double s) { rt.runFor(s); }
    fw::Runtime rt;
};

TEST_F(Widgets, ATimerCountsDownAndHidesWhenItsTimeIsOver) {
    ToviTimer& t = timer(false);
    EXPECT_FALSE(t.Container->activeSelf()) << "hidden on activation";
    rt.runFrame(1.0f / 60);
    t.StartTimer(20);
    EXPECT_TRUE(t.Container->activeSelf());
    rt.runFrame(1.0f / 60);
    // After one frame about 19.98 s remain and the text reads 20.
    EXPECT_EQ(t.Count->text, "20");
    EXPECT_NEAR(t.fillImage->fillAmount, 1.0f, 0.01f);
    seconds(10);
    EXPECT_EQ(t.Count->text, "10");
    EXPECT_NEAR(t.fillImage->fillAmount, 0.5f, 0.01f);
    // This makes about 19.92 s since the start, just short of the end; the next 0.2 s crosses it.
    seconds(9.9);
    EXPECT_TRUE(t.Container->activeSelf());
    seconds(0.2);
    EXPECT_FALSE(t.Container->activeSelf());
}

TEST_F(Widgets, AnInverseTimerCountsUpAndFillsUp) {
    ToviTimer& t = timer(true);
    t.StartTimer(20);
    rt.runFrame(1.0f / 60);
    EXPECT_EQ(t.Count->text, "0");
    EXPECT_NEAR(t.fillImage->fillAmount, 0.0f, 0.01f);
    seconds(15);
    EXPECT_EQ(t.Count->text, "15");
    EXPECT_NEAR(t.fillImage->fillAmount, 0.75f, 0.01f);
    // The count is rounded to the nearest second: about 19.92 s shows as 20 here, while the first
    // frame's 0.02 s showed as 0. Neither rounding down nor rounding up would give both.
    seconds(4.9);
    EXPECT_EQ(t.Count->text, "20");
}

TEST_F(Widgets, ARestartedTimerStillHidesWhenTheFirstRunEnds) {
    ToviTimer& t = timer(false);
    t.StartTimer(10);
    seconds(6);
    // A restart does not cancel the hiding set up by the first start. That one still comes 10 s
    // after the first call, which is 4 s into the second run; at 4.2 s the container is hidden and
    // 5.8 s remain, shown as 6.
    t.StartTimer(10);
    seconds(4.2);
    EXPECT_FALSE(t.Container->activeSelf());
    EXPECT_EQ(t.Count->text, "6") << "the second run still counts while hidden";
}

TEST_F(Widgets, TheTimerFreezesItsDisplayAfterItsEnd) {
    ToviTimer& t = timer(false);
    t.StartTimer(2);
    seconds(1.5);
    // The container is switched on by hand, and the next second carries the timer from 1.5 s past
    // its end at 2 s.
    t.Container->setActive(true);
    seconds(1);
    const std::string last = t.Count->text;
    const float fill = t.fillImage->fillAmount;
    // Showing the container again after the end does not revive the display: text and fill must
    // match the values just saved exactly.
    t.Container->setActive(true);
    seconds(1);
    EXPECT_EQ(t.Count->text, last);
    EXPECT_EQ(t.fillImage->fillAmount, fill);
}

TEST_F(Widgets, AStartByNameTakesANumberOfSecondsOnly) {
    ToviTimer& t = timer(false);
    // "nan" and "inf" are refused although common number parsers accept them. As with other calls
    // by name, true comes back even for a refused argument, so the hidden container is the
    // evidence.
    for (const char* bad : {"", "abc", "5s", "nan", "inf"}) {
        EXPECT_TRUE(t.callMethod("StartTimer", bad));
        EXPECT_FALSE(t.Container->activeSelf()) << bad;
    }
    EXPECT_TRUE(rt.log().contains("'abc' is not a number of seconds"));
    EXPECT_TRUE(t.callMethod("StartTimer", "2.5"));
    EXPECT_TRUE(t.Container->activeSelf());
    EXPECT_FLOAT_EQ(t.totalSeconds, 2.5f);
}

TEST_F(Widgets, TheTimerHearsNoButtons) {
    // The list is static and shared, so its size is compared with the size beforehand and not with
    // zero.
    const auto before = ToviButtonEvents::buttonDown.size();
    timer(false);
    EXPECT_EQ(ToviButtonEvents::buttonDown.size(), before);
}

TEST_F(Widgets, TextsBlinkWithTheSineOfTheirPhase) {
    auto& o = rt.createObject("Hint");
    auto* a = o.addComponent<fw::UiText>();
    auto* b = rt.createObject("Hint2").addComponent<fw::UiText>();
    auto* blink = o.addComponent<blinkingText>();
    blink->targettext = {a, b};
    rt.runFrame(1.0f / 60);
    // The phase grows by 3 a second, so one frame adds 3/60; taking that off gives back the
    // starting phase, which is one of four values.
    const float start = blink->timeCounter - 3.0f / 60;
    EXPECT_TRUE(start == 100 || start == 125 || start == 150 || start == 175) << start;

    int switches = 0;
    bool last = a->enabled();
    for (int i = 0; i < 600; ++i) {
        rt.runFrame(1.0f / 60);
        // The texts match the sine of the phase as it stands after the frame, so the phase must be
        // advanced before the texts are switched.
        EXPECT_EQ(a->enabled(), std::sin(blink->timeCounter) > 0);
        EXPECT_EQ(b->enabled(), a->enabled());
        if (a->enabled() != last) ++switches;
        last = a->enabled();
    }
    // Ten seconds at 3 radians a second: about 9.5 half-periods.
    EXPECT_GE(switches, 9);
    // Ten seconds cover 30 radians, and 30 / pi is about 9.55, so the starting phase decides
    // whether 9 or 10 sign changes fall inside.
    EXPECT_LE(switches, 10);

    // At time scale 0 the phase must not move at all, hence the exact comparison and the unchanged
    // on/off state.
    rt.time().setTimeScale(0);
    const float frozen = blink->timeCounter;
    const bool state = a->enabled();
    for (int i = 0; i < 120; ++i)
        rt.runFrame(1.0f / 60);
    EXPECT_EQ(blink->timeCounter, frozen);
    EXPECT_EQ(a->enabled(), state);
}

} // namespace
