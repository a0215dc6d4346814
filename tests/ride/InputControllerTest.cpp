// Swipes and on-screen buttons become the rider's jump and duck requests.
#include <gtest/gtest.h>

#include <cmath>

#include "RideFixture.h"

using namespace ridetest;

namespace {

// Feeds pointer, key and button input to a lone controller and reads its public flags. There is no
// rider to use up the swipe requests, so a flag stays set until the test clears it. A drag takes
// two frames, one for the press that fixes the start point and one for the move that is measured
// from it. toucheCount tells where a press stands: 1 while it is tracked, -1 once it has given a
// swipe, and 0 after the release or after a drag without a direction.
class InputControllerTest : public RideFixture {
  protected:
    void SetUp() override {
        RideFixture::SetUp();
        ic = &inputController();
        frame();
    }
    /// Presses at `from`, then drags to `from + by` in the next frame (still held).
    void drag(fw::Vec2 from, fw::Vec2 by) {
        frame([from](fw::Input& in) { in.pointerPress(from); });
        frame([to = from + by](fw::Input& in) { in.pointerMove(to); });
    }
    void release() {
        // Releasing at the current position adds no movement, so the release cannot itself count
        // as part of a swipe.
        frame([](fw::Input& in) { in.pointerRelease(in.pointerPosition()); });
    }
    InputController* ic = nullptr;
};

TEST_F(InputControllerTest, ASwipeMustBeLongerThanAFifteenthOfTheScreen) {
    // 1080 pixels wide: 72 is exactly the threshold and not enough.
    drag({500, 500}, {0, 72});
    EXPECT_FALSE(ic->swipeUp);
    EXPECT_EQ(ic->toucheCount, 1);
    EXPECT_FLOAT_EQ(ic->swipe_Distance, 72);
    release();
    drag({500, 500}, {0, 73});
    EXPECT_TRUE(ic->swipeUp);
    // An upward swipe sets isJump along with swipeUp.
    EXPECT_TRUE(ic->isJump);
    EXPECT_EQ(ic->toucheCount, -1);
}

// The larger of the two components wins and its sign picks the side, with y growing upwards. At 60
// degrees the drag is (100, 173), so up; at 30 it is (173, 100), so right; at 200 it is (-188,
// -68), so left. The length of 200 is far above the threshold of 72, which leaves the angle as the
// one thing tested.
TEST_F(InputControllerTest, TheDragsAngleDecidesTheDirection) {
    struct Case {
        const char* what;
        float degrees;
        bool up, right, left, down;
    };
    const Case cases[] = {
        {"straight up", 90, true, false, false, false},
        {"60 degrees up-right", 60, true, false, false, false},
        {"30 degrees up-right", 30, false, true, false, false},
        {"left", 180, false, false, true, false},
        {"slightly down-left", 200, false, false, true, false},
        {"down", 270, false, false, false, true},
        {"down-right, steep", 290, false, false, false, true},
        {"up-left, steep", 120, true, false, false, false},
    };
    for (const Case& c : cases) {
        // The flags of the previous case would otherwise still be set and hide a wrong direction.
        ic->swipeUp = ic->swipeRight = ic->swipeLeft = ic->swipeDown = false;
        const float a = c.degrees * fw::kDegToRad;
        drag({540, 900}, {200 * std::cos(a), 200 * std::sin(a)});
        EXPECT_EQ(ic->swipeUp, c.up) << c.what;
        EXPECT_EQ(ic->swipeRight, c.right) << c.what;
        EXPECT_EQ(ic->swipeLeft, c.left) << c.what;
        EXPECT_EQ(ic->swipeDown, c.down) << c.what;
        EXPECT_EQ(ic->toucheCount, -1) << c.what;
        release();
        EXPECT_EQ(ic->toucheCount, 0);
    }
}

// With both components at 100 neither is larger, so no direction is chosen. Tracking ends there,
// and the later move 400 pixels up from the start needs a new press to count.
TEST_F(InputControllerTest, AFortyFiveDegreeDragEndsTrackingForThatPress) {
    drag({500, 500}, {100, 100});
    EXPECT_FALSE(ic->swipeUp || ic->swipeRight || ic->swipeLeft || ic->swipeDown);
    EXPECT_EQ(ic->toucheCount, 0);
    frame([](fw::Input& in) { in.pointerMove({500, 900}); });
    EXPECT_FALSE(ic->swipeUp) << "the rest of the press is ignored";
}

TEST_F(InputControllerTest, OneSwipePerPress) {
    drag({500, 500}, {0, -200});
    EXPECT_TRUE(ic->swipeDown);
    ic->swipeDown = false;
    // This point lies 400 pixels above the press, which would be an upward swipe if the press had
    // not already been used for the downward one.
    frame([](fw::Input& in) { in.pointerMove({500, 900}); });
    EXPECT_FALSE(ic->swipeUp);
    EXPECT_FALSE(ic->swipeDown);
    release();
    drag({500, 500}, {0, 200});
    EXPECT_TRUE(ic->swipeUp);
}

TEST_F(InputControllerTest, TheSwipeIsRecognisedBeforeTheRelease) {
    frame([](fw::Input& in) { in.pointerPress({500, 500}); });
    frame([](fw::Input& in) { in.pointerMove({500, 530}); });
    frame([](fw::Input& in) { in.pointerMove({500, 560}); });
    EXPECT_FALSE(ic->swipeUp);
    // The distance is taken from the press, not from the last frame: this move adds only 40, but
    // 600 - 500 = 100 passes the threshold that 30 and 60 did not.
    frame([](fw::Input& in) { in.pointerMove({500, 600}); });
    EXPECT_TRUE(ic->swipeUp);
    EXPECT_TRUE(rt.input().pointerHeld());
}

TEST_F(InputControllerTest, ButtonsSetTheRequestsByExactName) {
    struct Case {
        const char* name;
        bool up, down;
    };
    const Case cases[] = {
        {"Jump", true, false}, {"DuckDown", false, true}, {"jump", false, false}, {"Duck", false, false}};
    for (const Case& c : cases) {
        ic->swipeUp = ic->swipeDown = false;
        // The flag is set during the raise itself, so no frame is needed before the checks. Names
        // are compared with their case, and a part of a name does not match.
        ToviButtonEvents::buttonDown.raise(std::string(c.name));
        EXPECT_EQ(ic->swipeUp, c.up) << c.name;
        EXPECT_EQ(ic->swipeDown, c.down) << c.name;
    }
}

TEST_F(InputControllerTest, HeldControlsAndTheSpaceBar) {
    ic->Down_Button_Action_Perfrom("Left");
    ic->Down_Button_Action_Perfrom("Right");
    ic->Down_Button_Action_Perfrom("Down");
    // An empty name is accepted and leaves isJump alone.
    ic->Down_Button_Action_Perfrom("");
    EXPECT_TRUE(ic->isLeft && ic->isRight && ic->isDown);
    EXPECT_FALSE(ic->isJump);
    ic->UP_Button_Action_Perfrom("Down");
    ic->UP_Button_Action_Perfrom("Left");
    EXPECT_FALSE(ic->isDown);
    EXPECT_TRUE(ic->isLeft);
    // On-screen controls reach them by name.
    EXPECT_TRUE(ic->callMethod("Down_Button_Action_Perfrom", "Jump"));
    EXPECT_TRUE(ic->isJump);
    EXPECT_TRUE(ic->callMethod("UP_Button_Action_Perfrom", "Jump"));
    EXPECT_FALSE(ic->isJump);

    // The key sets the flag in the frame it goes down, the flag survives a frame without new
    // input, and it drops in the frame the key comes up.
    frame([](fw::Input& in) { in.pressKey(fw::Key::Space); });
    EXPECT_TRUE(ic->isJump);
    frame();
    EXPECT_TRUE(ic->isJump) << "held";
    frame([](fw::Input& in) { in.releaseKey(fw::Key::Space); });
    EXPECT_FALSE(ic->isJump);
}

} // namespace
