// A pad's buttons and triggers, from SDL's virtual game controller, give the same actions as the
// keyboard's keys: what the ride and the menus read cannot tell the two apart, except that the
// ride's pause by back key answers only the keyboard (a pad's B ducks there).
#include <gtest/gtest.h>

#include "tests/input/VirtualPad.h"

using PadActionsTest = VirtualPadTest;

namespace {

// The virtual joystick's whole axis range is the trigger's travel: its low end is a trigger let
// out, its middle a trigger half way in.
constexpr Sint16 kTriggerOut = -32768, kTriggerHalf = 0, kTriggerIn = 32767;

struct Press {
    int button = -1;                                           // a button, or
    SDL_GameControllerAxis axis = SDL_CONTROLLER_AXIS_INVALID; // a trigger pulled fully in
};

TEST_F(PadActionsTest, PadAndKeyboardGiveTheSameActions) {
    const int index = plugIn();
    ASSERT_EQ(pads.connected(), 1u);
    struct Case {
        fw::Action action;
        Press pad;
        fw::Key key;
    };
    for (const Case& c : {Case{fw::Action::Jump, {SDL_CONTROLLER_BUTTON_A}, fw::Key::Space},
                          Case{fw::Action::Jump, {SDL_CONTROLLER_BUTTON_Y}, fw::Key::W},
                          Case{fw::Action::Duck, {SDL_CONTROLLER_BUTTON_B}, fw::Key::S},
                          Case{fw::Action::Duck, {-1, SDL_CONTROLLER_AXIS_TRIGGERLEFT}, fw::Key::Down},
                          Case{fw::Action::Duck, {-1, SDL_CONTROLLER_AXIS_TRIGGERRIGHT}, fw::Key::Down},
                          Case{fw::Action::Pause, {SDL_CONTROLLER_BUTTON_START}, fw::Key::Pause},
                          Case{fw::Action::Back, {SDL_CONTROLLER_BUTTON_B}, fw::Key::Escape}}) {
        const auto name = fw::actionName(c.action);
        auto setPad = [&](bool down) {
            if (c.pad.button >= 0)
                button(static_cast<SDL_GameControllerButton>(c.pad.button), down);
            else
                trigger(c.pad.axis, down ? kTriggerIn : kTriggerOut);
        };
        frame();
        setPad(true);
        EXPECT_TRUE(input.actionDown(c.action)) << name;
        EXPECT_TRUE(input.anyKey()) << "a pad's press starts the ride as a key's does";
        frame();
        EXPECT_TRUE(input.action(c.action)) << name;
        setPad(false);
        EXPECT_TRUE(input.actionUp(c.action)) << name;
        frame();
        EXPECT_FALSE(input.action(c.action)) << name;

        input.pressKey(c.key);
        EXPECT_TRUE(input.actionDown(c.action)) << name;
        EXPECT_TRUE(input.actionKeyDown(c.action)) << name;
        frame();
        input.releaseKey(c.key);
        frame();
    }

    frame();
    button(SDL_CONTROLLER_BUTTON_B, true);
    EXPECT_TRUE(input.backKeyDown()) << "B walks back in the menus";
    EXPECT_FALSE(input.actionKeyDown(fw::Action::Back)) << "... but is no keyboard back key in the ride";
    button(SDL_CONTROLLER_BUTTON_B, false);
    SDL_JoystickDetachVirtual(index);
    pump();
}

TEST_F(PadActionsTest, AHalfPulledTriggerNeitherChattersNorSticks) {
    const int index = plugIn();
    frame();
    trigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT, kTriggerHalf); // not yet a duck
    EXPECT_FALSE(input.action(fw::Action::Duck));
    trigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT, kTriggerIn);
    EXPECT_TRUE(input.actionDown(fw::Action::Duck));
    frame();
    trigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT, kTriggerHalf); // eased back half way: still held
    EXPECT_TRUE(input.action(fw::Action::Duck));
    EXPECT_FALSE(input.actionUp(fw::Action::Duck));
    trigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT, kTriggerOut);
    EXPECT_TRUE(input.actionUp(fw::Action::Duck));
    SDL_JoystickDetachVirtual(index);
    pump();
}

TEST_F(PadActionsTest, OnlyPadsWithAMotorRumble) {
    EXPECT_EQ(pads.rumble(0.3), 0);
    int rumbles = 0;
    const int plain = plugIn();
    const int withMotor = plugIn(&rumbles);
    ASSERT_EQ(pads.connected(), 2u);
    EXPECT_EQ(pads.rumble(0.3), 1);
    EXPECT_EQ(rumbles, 1);
    SDL_JoystickDetachVirtual(withMotor);
    SDL_JoystickDetachVirtual(plain);
    pump();
    EXPECT_EQ(pads.rumble(0.3), 0);
}

} // namespace
