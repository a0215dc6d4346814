// Display-alpha cross-fades: unscaled time, the first step at the call, inactive elements.
#include "UiFixture.h"

using namespace uitest;

namespace {

// Runs alpha cross-fades on UI elements and compares the displayed alpha with the value due after
// a counted number of frames. The call itself takes a step, so after N further frames a fade has
// made N + 1 steps. The tests look at which clock drives a fade, at a fade shorter than one step,
// and at what inactivity does to a fade.
constexpr float kFrame = 1.0f / 60;

TEST_F(UiTest, UnscaledFadeRunsWhileTimeStandsStillAndScaledOneWaits) {
    auto& c = canvas();
    auto& realTime = image("RealTime", c.gameObject(), {0, 0}, {10, 10});
    auto& gameTime = image("GameTime", c.gameObject(), {20, 0}, {10, 10});
    frame();
    rt.time().setTimeScale(0);
    frame();

    realTime.crossFadeAlpha(0, 1, true);
    gameTime.crossFadeAlpha(0, 1, false);
    EXPECT_NEAR(realTime.displayAlpha(), 1 - kFrame, 1e-5f) << "the first step is taken at the call";
    for (int i = 0; i < 29; ++i)
        frame();
    // One step at the call and 29 frames make 30 of the 60 steps in a second, which is half of the
    // fade.
    EXPECT_NEAR(realTime.displayAlpha(), 0.5f, 1e-4f);
    // The scaled fade is under way but gets no time, so it has not left 1, not even by the step at
    // the call.
    EXPECT_FLOAT_EQ(gameTime.displayAlpha(), 1);
    EXPECT_TRUE(gameTime.fading());

    for (int i = 0; i < 30; ++i)
        frame();
    EXPECT_NEAR(realTime.displayAlpha(), 0, 1e-5f);
    frame();
    frame();
    EXPECT_FLOAT_EQ(realTime.displayAlpha(), 0);
    EXPECT_FALSE(realTime.fading());

    // Once time runs again the scaled fade moves too.
    rt.time().setTimeScale(1);
    for (int i = 0; i < 30; ++i)
        frame();
    EXPECT_NEAR(gameTime.displayAlpha(), 0.5f, 1e-3f);
}

TEST_F(UiTest, FadeShorterThanAFrameLandsAtTheCall) {
    auto& c = canvas();
    auto& img = image("Img", c.gameObject(), {0, 0}, {10, 10});
    auto& txt = *element("Txt", c.gameObject(), {0, 0}, {10, 10}).addComponent<fw::UiText>();
    frame();
    // 0.01 s is less than one frame (about 0.0167 s), so the first step already reaches the
    // target.
    img.crossFadeAlpha(0.01f, 0.01f, true);
    txt.crossFadeAlpha(0.01f, 0.01f, true);
    EXPECT_NEAR(img.displayAlpha(), 0.01f, 1e-6f);
    EXPECT_NEAR(txt.displayAlpha(), 0.01f, 1e-6f);
    // A new fade starts from wherever the alpha is.
    img.crossFadeAlpha(1, 4, true);
    for (int i = 0; i < 120; ++i)
        frame();
    // Four seconds are 240 steps, and 121 have been made: 0.01 + 0.99 * 121 / 240 is about 0.509.
    EXPECT_NEAR(img.displayAlpha(), 0.01f + 0.99f * 121 / 240, 1e-4f);
}

TEST_F(UiTest, InactiveElementLandsAtOnceAndDeactivationStopsAFade) {
    auto& c = canvas();
    auto& img = image("Img", c.gameObject(), {0, 0}, {10, 10});
    frame();
    img.gameObject().setActive(false);
    img.crossFadeAlpha(0.25f, 2, true);
    EXPECT_FLOAT_EQ(img.displayAlpha(), 0.25f);

    img.gameObject().setActive(true);
    img.crossFadeAlpha(1, 1, true);
    for (int i = 0; i < 14; ++i)
        frame();
    const float midway = img.displayAlpha();
    EXPECT_NEAR(midway, 0.25f + 0.75f * 15 / 60, 1e-4f);
    // Switching off an ancestor ends the fade for good: after it is switched on again, 60 frames
    // leave the alpha at midway.
    c.gameObject().setActive(false);
    c.gameObject().setActive(true);
    for (int i = 0; i < 60; ++i)
        frame();
    EXPECT_FLOAT_EQ(img.displayAlpha(), midway);
    EXPECT_FALSE(img.fading());
}

} // namespace
