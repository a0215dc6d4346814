/*
 * Fills in SDL events by hand and passes them through applySdlEvent into an Input, checking the
 * translation between the two. The events are plain structures, so no window or device is needed;
 * the window size goes in with each call because positions are turned into pixels counted from the
 * bottom left. As in a real frame, the Input begins its frame first and the events follow.
 */
#include "engine/input/SdlInput.h"

#include <gtest/gtest.h>

#include <cstring>

namespace fw {
namespace {

constexpr int kWidth = 1280, kHeight = 720;

// The braces zero the whole event, so fields a test does not set are 0. A repeat other than 0
// marks a press made by holding the key down.
SDL_Event keyEvent(Uint32 type, SDL_Keycode sym, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat;
    return e;
}

// The which field names the mouse; SDL_TOUCH_MOUSEID there marks an event that SDL made from a
// touch.
SDL_Event mouseButton(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0, Uint8 clicks = 1) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    e.button.which = which;
    e.button.clicks = clicks;
    return e;
}

// SDL gives finger positions as fractions of the window from 0 to 1, with y growing downwards.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

TEST(SdlInput, MapsKeysIncludingTheBackKey) {
    struct Case {
        SDL_Keycode sym;
        Key key;
    };
    // Several codes may share a key: Escape and the system's back key both give Escape, so code
    // that walks back needs to watch only one.
    for (const Case c :
         {Case{SDLK_w, Key::W}, Case{SDLK_SPACE, Key::Space}, Case{SDLK_UP, Key::Up},
          Case{SDLK_ESCAPE, Key::Escape}, Case{SDLK_AC_BACK, Key::Escape}, Case{SDLK_KP_ENTER, Key::Enter},
          Case{SDLK_0, Key::Num0}, Case{SDLK_9, Key::Num9}, Case{SDLK_F12, Key::F12}, Case{SDLK_z, Key::Z}}) {
        EXPECT_EQ(keyFromSdl(c.sym), c.key) << SDL_GetKeyName(c.sym);
    }
    EXPECT_FALSE(keyFromSdl(SDLK_CAPSLOCK));

    Input in;
    in.beginFrame();
    applySdlEvent(keyEvent(SDL_KEYDOWN, SDLK_p), in, kWidth, kHeight);
    EXPECT_TRUE(in.keyDown(Key::P));
    in.beginFrame();
    applySdlEvent(keyEvent(SDL_KEYDOWN, SDLK_p, 1), in, kWidth, kHeight);
    EXPECT_FALSE(in.keyDown(Key::P)) << "key repeat is no new press";
    applySdlEvent(keyEvent(SDL_KEYUP, SDLK_p), in, kWidth, kHeight);
    EXPECT_TRUE(in.keyUp(Key::P));
}

TEST(SdlInput, MousePositionsCountFromTheBottomLeft) {
    Input in;
    in.beginFrame();
    applySdlEvent(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 0, 0, 2), in, kWidth, kHeight);
    EXPECT_TRUE(in.pointerDown());
    // SDL's row 0 is the top one, so it becomes 720 - 1 - 0 = 719, and below row 719 becomes 0.
    EXPECT_EQ(in.pointerPosition(), Vec2(10, kHeight - 1));
    EXPECT_EQ(in.tapCount(), 2);

    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 20;
    motion.motion.y = kHeight - 1;
    applySdlEvent(motion, in, kWidth, kHeight);
    EXPECT_EQ(in.pointerPosition(), Vec2(20, 0));

    // The right button is 3 in SDL's numbering but 1 in Input's, where 0 is the left.
    applySdlEvent(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 5, 5), in, kWidth, kHeight);
    EXPECT_TRUE(in.mouseButton(1));
}

TEST(SdlInput, TouchesBecomePixelsAndTheirMouseCopiesAreIgnored) {
    Input in;
    in.beginFrame();
    applySdlEvent(finger(SDL_FINGERDOWN, 4, 0.5f, 0.25f), in, kWidth, kHeight);
    // The copy carries the same spot in mouse pixels. Taken as a mouse press it would give y = 720
    // - 1 - 180 = 539, while the finger gives (1 - 0.25) * 720 = 540, so the position shows which
    // one counted.
    applySdlEvent(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 640, 180, SDL_TOUCH_MOUSEID), in, kWidth,
                  kHeight);
    EXPECT_TRUE(in.pointerDown());
    EXPECT_EQ(in.pointerPosition(), Vec2(640, 540));
    EXPECT_FALSE(in.mouseButton(0)) << "the touch is not counted twice";

    in.beginFrame();
    applySdlEvent(finger(SDL_FINGERMOTION, 4, 0.75f, 0.5f), in, kWidth, kHeight);
    EXPECT_EQ(in.pointerPosition(), Vec2(960, 360));
    applySdlEvent(finger(SDL_FINGERUP, 4, 0.75f, 0.5f), in, kWidth, kHeight);
    EXPECT_TRUE(in.pointerUp());
    EXPECT_FALSE(in.anyKey());
}

TEST(SdlInput, TextAndLostFocus) {
    Input in;
    in.beginFrame();
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    // The character and its ending zero fit well within SDL's fixed text array; strcpy does not
    // check this.
    std::strcpy(text.text.text, "李");
    applySdlEvent(text, in, kWidth, kHeight);
    EXPECT_EQ(in.typedText(), "李");

    applySdlEvent(keyEvent(SDL_KEYDOWN, SDLK_d), in, kWidth, kHeight);
    // The key must be held from an earlier frame, as a press in this one could still read as held
    // after its release.
    in.beginFrame();
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    // A window without the focus may never be sent the key's release, so losing the focus has to
    // let go of D by itself.
    applySdlEvent(focus, in, kWidth, kHeight);
    EXPECT_FALSE(in.key(Key::D));
}

} // namespace
} // namespace fw
