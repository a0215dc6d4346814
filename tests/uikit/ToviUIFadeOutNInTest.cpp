// Fading a UI subtree: the alpha of its elements over time for each kind of fade, which
// elements take part, and which clock the fades and their waits follow.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiModule.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"
#include "game/uikit/ToviUIFadeOutNIn.h"
#include "game/uikit/UikitComponents.h"

namespace {

// Builds a small UI tree in a runtime of its own, steps it in frames of 1/60 s and compares the
// alpha its graphics show with expected values. A test calls subtree(), which configures the fade
// while the panel is inactive and then activates it, and moves on with until(), which counts from
// start. A test that brings up a second tree, or activates one again, must first set start to the
// current unscaled time. The element pointers refer to the latest tree.
class FadeTest : public ::testing::Test {
  protected:
    FadeTest() {
        rt.log().setEcho(false);
        fw::registerUiComponents(rt.classes());
        fw::installUi(rt);
        registerUikitComponents(rt.classes());
        canvas = &rt.createObject("Canvas");
        canvas->addComponent<fw::Canvas>();
    }

    /// Panel (image) > Caption (text) > Icon (image), and an inactive Hidden (text) below Panel.
    ToviUIFadeOutNIn& subtree(const std::function<void(ToviUIFadeOutNIn&)>& setUp) {
        panel = &element("Panel", canvas, true);
        caption = &element("Caption", panel, false);
        icon = &element("Icon", caption, true);
        hidden = &element("Hidden", panel, false);
        hidden->setActive(false);
        // The fade is added to an inactive panel so that setUp can write its fields first; the
        // activation below then starts it with those settings.
        panel->setActive(false);
        auto* fade = panel->addComponent<ToviUIFadeOutNIn>();
        if (setUp) setUp(*fade);
        panel->setActive(true);
        return *fade;
    }
    fw::GameObject& element(const std::string& name, fw::GameObject* parent, bool image) {
        auto& o = rt.createObject(name, &parent->transform());
        o.addComponent<fw::UiRect>();
        if (image)
            o.addComponent<fw::UiImage>();
        else
            o.addComponent<fw::UiText>();
        return o;
    }
    // Works for images and texts alike through UiGraphic, so the object must come from element(),
    // which adds one of the two.
    static float alpha(fw::GameObject* o) { return o->getComponent<fw::UiGraphic>()->displayAlpha(); }
    /// Runs until `at` seconds of unscaled time since the subtree came up.
    void until(double at) {
        // Unscaled time ends this loop even at time scale 0. The 1e-9 keeps rounding in the summed
        // frame times from costing an extra frame.
        while (rt.time().unscaledTime() - start + 1e-9 < at)
            rt.runFrame(1.0f / 60);
    }

    fw::Runtime rt;
    fw::GameObject* canvas = nullptr;
    fw::GameObject *panel = nullptr, *caption = nullptr, *icon = nullptr, *hidden = nullptr;
    // Zero suits the first tree of a test, as each test gets a new fixture and runtime.
    double start = 0;
};

TEST_F(FadeTest, TheSubtreesAlphaOverTimeForEachFade) {
    struct Sample {
        double at;
        float alpha;
    };
    struct Case {
        const char* what;
        FadeType type;
        float duration, stay;
        std::vector<Sample> samples;
    };
    // Fade-ins rise linearly from 0.01 to 1, so halfway gives 0.01 + 0.99 * 0.5 = 0.505. The stay
    // counts from the start of the fade, not from full alpha: with 1 and 3 the drop comes at 3 s,
    // not 4.
    const Case cases[] = {
        {"the defaults fade in over 4 s",
         FadeType::FadeIn,
         4,
         4,
         {{0.02, 0.01f}, {2.02, 0.505f}, {3.9, 0.9768f}, {4.05, 1}, {6, 1}}},
        {"in over 1 s, full until 3 s after the start, then gone at once",
         FadeType::Fade0To1to0,
         1,
         3,
         {{0.5, 0.505f}, {1.1, 1}, {2.98, 1}, {3.05, 0.01f}, {5, 0.01f}}},
        {"with both times 4 the drop comes as the fade-in ends",
         FadeType::Fade0To1to0,
         4,
         4,
         {{3.9, 0.9768f}, {4.05, 0.01f}}},
        {"a fade-out from the invisible start shows nothing",
         FadeType::FadeOut,
         2,
         4,
         {{0.02, 0.01f}, {1.02, 0.005f}, {2.1, 0}}},
    };
    for (const Case& c : cases) {
        // The clock runs on from case to case, so sample times need a new origin here.
        start = rt.time().unscaledTime();
        subtree([&](ToviUIFadeOutNIn& f) {
            f.fadeType = c.type;
            f.TimeDuration = c.duration;
            f.TimeStayAt1 = c.stay;
        });
        // Samples land on the first frame at or after their time; a frame is 1/60 s.
        for (const Sample& s : c.samples) {
            until(s.at);
            for (fw::GameObject* o : {panel, caption, icon})
                EXPECT_NEAR(alpha(o), s.alpha, 0.04f)
                    << c.what << ": " << o->name() << " at " << s.at << " s";
        }
        EXPECT_EQ(alpha(hidden), 1) << c.what << ": an inactive element is left alone";
        rt.destroy(*panel);
        rt.runFrame(1.0f / 60);
    }
}

TEST_F(FadeTest, FadesRunWhileTheGameIsPausedButTheirWaitsDoNot) {
    rt.time().setTimeScale(0);
    subtree([](ToviUIFadeOutNIn& f) { f.TimeDuration = 0.5f; });
    until(0.6);
    EXPECT_EQ(alpha(icon), 1) << "faded in with the game paused";

    rt.destroy(*panel);
    rt.runFrame(1.0f / 60);
    start = rt.time().unscaledTime();
    subtree([](ToviUIFadeOutNIn& f) {
        f.TimeDuration = 0.5f;
        f.Delay = 0.2f;
    });
    until(2);
    EXPECT_NEAR(alpha(icon), 0.01f, 1e-6f) << "the delay counts game time, which stands still";
    // The 0.2 s delay begins to count only now, at 2 s; with the 0.5 s fade it ends near 2.7 s,
    // before the check at 2.8 s.
    rt.time().setTimeScale(1);
    until(2.8);
    EXPECT_EQ(alpha(icon), 1);
}

TEST_F(FadeTest, EachActivationStartsAgainAndDeactivationEndsTheWaits) {
    ToviUIFadeOutNIn& fade = subtree([](ToviUIFadeOutNIn& f) {
        f.fadeType = FadeType::Fade0To1to0;
        f.TimeDuration = 0.2f;
        f.TimeStayAt1 = 1;
    });
    until(0.5);
    EXPECT_EQ(alpha(caption), 1);
    panel->setActive(false);
    // Runs past 1 s, when the drop would have been due.
    until(1.5);
    EXPECT_EQ(alpha(caption), 1) << "the pending drop ended with the object";

    // Without the reset the fade-out begins at the alpha of 1 left from before, so 0.1 s into 0.2
    // s it is near 0.5; the bound of 0.4 allows for a frame more.
    fade.SetAlphaToZeroOnEnable = false;
    fade.fadeType = FadeType::FadeOut;
    start = rt.time().unscaledTime();
    panel->setActive(true);
    until(0.1);
    EXPECT_GT(alpha(caption), 0.4f) << "no drop first: a visible fade-out";
    until(0.3);
    EXPECT_EQ(alpha(caption), 0);
}

} // namespace
