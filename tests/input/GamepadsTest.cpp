// Gamepads through SDL's game-controller interface, with SDL's virtual joystick standing in for a
// pad: plugged in and opened, its buttons and stick as the keys the menus and the ride read,
// pulled out mid-press with nothing left held, and plugged in again.
#include <gtest/gtest.h>

#include "tests/input/VirtualPad.h"

using GamepadsTest = VirtualPadTest;

namespace {

TEST_F(GamepadsTest, ButtonsAndTheStickArriveAsTheKeysTheGameReads) {
    const int index = plugIn();
    ASSERT_EQ(pads.connected(), 1u);
    struct Case {
        SDL_GameControllerButton button;
        fw::Key key;
    };
    for (const Case& c :
         {Case{SDL_CONTROLLER_BUTTON_DPAD_UP, fw::Key::Up},
          Case{SDL_CONTROLLER_BUTTON_DPAD_DOWN, fw::Key::Down},
          Case{SDL_CONTROLLER_BUTTON_DPAD_LEFT, fw::Key::Left},
          Case{SDL_CONTROLLER_BUTTON_DPAD_RIGHT, fw::Key::Right},
          Case{SDL_CONTROLLER_BUTTON_A, fw::Key::Enter}, Case{SDL_CONTROLLER_BUTTON_B, fw::Key::PadB},
          Case{SDL_CONTROLLER_BUTTON_BACK, fw::Key::PadBack}}) {
        // A new frame before each press keeps the keyDown edge checked below from being left over
        // from the previous button.
        frame();
        button(c.button, true);
        EXPECT_TRUE(input.keyDown(c.key)) << fw::keyName(c.key);
        frame();
        button(c.button, false);
        frame();
        EXPECT_FALSE(input.key(c.key)) << fw::keyName(c.key);
    }

    frame();
    stickX(32767);
    EXPECT_NEAR(input.gamepadStick().x, 1.0f, 1e-3f);
    EXPECT_TRUE(input.keyDown(fw::Key::Right)) << "pushed far, the stick moves a menu's selection too";
    // 4000 of 32767 is about 0.12. The dead zone turns that into exactly 0, and the Right key made
    // by the stick is let go as well.
    stickX(4000); // inside the dead zone
    EXPECT_FLOAT_EQ(input.gamepadStick().x, 0.0f);
    frame();
    frame();
    EXPECT_FALSE(input.key(fw::Key::Right));
    // About -0.61 of full travel moves the analogue value but makes no key: the threshold for a
    // key lies further out than the dead zone.
    stickX(-20000);
    EXPECT_LT(input.gamepadStick().x, -0.4f);
    EXPECT_FALSE(input.key(fw::Key::Left)) << "not pushed far enough for a key";
    // The virtual pad is detached and the event pumped so that it is not still plugged in for the
    // next test.
    SDL_JoystickDetachVirtual(index);
    pump();
}

TEST_F(GamepadsTest, PullingAPadOutMidPressLetsGoOfEverythingAndItCanComeBack) {
    int index = plugIn();
    frame();
    button(SDL_CONTROLLER_BUTTON_A, true);
    stickX(-32767);
    ASSERT_TRUE(input.key(fw::Key::Enter));
    ASSERT_TRUE(input.key(fw::Key::Left));

    // No release is sent for the button or the stick, so the keys can only come up because the pad
    // is gone.
    ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0) << SDL_GetError();
    pump();
    EXPECT_EQ(pads.connected(), 0u);
    frame();
    frame();
    EXPECT_FALSE(input.key(fw::Key::Enter));
    EXPECT_FALSE(input.key(fw::Key::Left));
    EXPECT_FLOAT_EQ(input.gamepadStick().x, 0.0f);

    // The index is taken anew, since the pad that comes back is a new device to SDL.
    index = plugIn();
    EXPECT_EQ(pads.connected(), 1u);
    frame();
    button(SDL_CONTROLLER_BUTTON_B, true);
    EXPECT_TRUE(input.backKeyDown());
    SDL_JoystickDetachVirtual(index);
    pump();
    EXPECT_EQ(pads.connected(), 0u);
}

TEST(GamepadButtons, ButtonsTheGameDoesNotUseMapToNoKey) {
    // 99 and -1 lie outside SDL's button values; they must give an empty list like the unused
    // guide button.
    for (int b : {int{SDL_CONTROLLER_BUTTON_GUIDE}, 99, -1})
        EXPECT_TRUE(fw::Gamepads::keysForButton(b).empty()) << b;
}

} // namespace
