#pragma once
// SDL's virtual joystick with the standard layout, standing in for a real pad: plugged into a
// Gamepads that feeds an Input, its buttons and axes set one at a time and pumped through.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <string>

#include "engine/input/Gamepads.h"
#include "engine/input/Input.h"

/// Attaches a virtual pad with the standard layout (so SDL maps it as a game controller); with a
/// motor counter, the pad has a motor and each rumble adds one to it. The device index, or -1.
inline int attachVirtualPad(int* rumbles = nullptr) {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    if (rumbles) {
        desc.userdata = rumbles;
        desc.Rumble = [](void* counter, Uint16, Uint16) {
            ++*static_cast<int*>(counter);
            return 0;
        };
    }
    return SDL_JoystickAttachVirtualEx(&desc);
}

class VirtualPadTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        std::string problem;
        if (!pads.open(problem)) GTEST_SKIP() << "no game-controller support here: " << problem;
    }
    /// Plugs a virtual pad in (see attachVirtualPad) and lets Gamepads open it.
    int plugIn(int* rumbles = nullptr) {
        const int index = attachVirtualPad(rumbles);
        EXPECT_GE(index, 0) << SDL_GetError();
        pump();
        joystick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
        return index;
    }
    void pump() {
        SDL_JoystickUpdate();
        SDL_Event e;
        while (SDL_PollEvent(&e))
            pads.handle(e, input);
    }
    void button(SDL_GameControllerButton b, bool down) {
        SDL_JoystickSetVirtualButton(joystick, b, down ? 1 : 0);
        pump();
    }
    void stickX(Sint16 v) {
        SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, v);
        pump();
    }
    void trigger(SDL_GameControllerAxis axis, Sint16 v) {
        SDL_JoystickSetVirtualAxis(joystick, axis, v);
        pump();
    }
    void frame() { input.beginFrame(); }

    fw::Gamepads pads;
    fw::Input input;
    SDL_Joystick* joystick = nullptr;
};
