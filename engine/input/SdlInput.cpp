/*
 * Translates SDL events into feeding calls on an Input, at most one call for each event, and keeps
 * no state of its own. Key codes go through keyFromSdl, and those without a Key are dropped. Mouse
 * and touch positions are turned into pixels counted from the bottom left, and mouse buttons are
 * renumbered to Input's order. Mouse events that SDL makes up from touches are skipped, so a
 * finger is not fed twice.
 */
#include "engine/input/SdlInput.h"

namespace fw {

std::optional<Key> keyFromSdl(SDL_Keycode code) {
    // Relies on the letters being consecutive in both SDL and Key: SDLK_c is 2 past SDLK_a and
    // gives Key::C. The digits and F keys below work the same way, so reordering those runs in Key
    // would break the mapping.
    if (code >= SDLK_a && code <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (code - SDLK_a));
    if (code >= SDLK_0 && code <= SDLK_9)
        return static_cast<Key>(static_cast<int>(Key::Num0) + (code - SDLK_0));
    if (code >= SDLK_F1 && code <= SDLK_F12)
        return static_cast<Key>(static_cast<int>(Key::F1) + (code - SDLK_F1));
    switch (code) {
    case SDLK_SPACE:
        return Key::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return Key::Enter;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
        return Key::Escape;
    case SDLK_BACKSPACE:
        return Key::Backspace;
    case SDLK_TAB:
        return Key::Tab;
    case SDLK_BACKQUOTE:
        return Key::Backquote;
    case SDLK_UP:
        return Key::Up;
    case SDLK_DOWN:
        return Key::Down;
    case SDLK_LEFT:
        return Key::Left;
    case SDLK_RIGHT:
        return Key::Right;
    case SDLK_LSHIFT:
        return Key::LeftShift;
    case SDLK_RSHIFT:
        return Key::RightShift;
    case SDLK_LCTRL:
        return Key::LeftControl;
    case SDLK_RCTRL:
        return Key::RightControl;
    case SDLK_LALT:
        return Key::LeftAlt;
    case SDLK_RALT:
        return Key::RightAlt;
    case SDLK_MINUS:
        return Key::Minus;
    case SDLK_EQUALS:
        return Key::Equals;
    case SDLK_LEFTBRACKET:
        return Key::LeftBracket;
    case SDLK_RIGHTBRACKET:
        return Key::RightBracket;
    case SDLK_BACKSLASH:
        return Key::Backslash;
    case SDLK_SEMICOLON:
        return Key::Semicolon;
    case SDLK_QUOTE:
        return Key::Quote;
    case SDLK_COMMA:
        return Key::Comma;
    case SDLK_PERIOD:
        return Key::Period;
    case SDLK_SLASH:
        return Key::Slash;
    case SDLK_DELETE:
        return Key::Delete;
    case SDLK_INSERT:
        return Key::Insert;
    case SDLK_HOME:
        return Key::Home;
    case SDLK_END:
        return Key::End;
    case SDLK_PAGEUP:
        return Key::PageUp;
    case SDLK_PAGEDOWN:
        return Key::PageDown;
    case SDLK_PAUSE:
        return Key::Pause;
    // Keys such as F13 or the keypad digits end up here, and the caller ignores them.
    default:
        return std::nullopt;
    }
}

namespace {

// SDL counts rows from the top; the game's pixels count from the bottom.
Vec2 fromWindow(int x, int y, int height) {
    // Rows run from 0 to height - 1, hence the - 1: in a window 600 high, y 0 becomes 599 and y
    // 599 becomes 0.
    return {static_cast<float>(x), static_cast<float>(height - 1 - y)};
}

// SDL gives touches as fractions of the window, 0 to 1 from the top left. They are scaled as well
// as flipped: y 0.25 in a height of 600 becomes 450.
Vec2 fromTouch(float x, float y, int width, int height) {
    return {x * static_cast<float>(width), (1.0f - y) * static_cast<float>(height)};
}

// SDL numbers left, middle, right as 1, 2, 3, while Input has right before middle, so subtracting
// 1 alone would swap those two. X1, which is 4, becomes 3.
int buttonIndex(Uint8 sdlButton) {
    switch (sdlButton) {
    case SDL_BUTTON_LEFT:
        return 0;
    case SDL_BUTTON_RIGHT:
        return 1;
    case SDL_BUTTON_MIDDLE:
        return 2;
    default:
        return sdlButton - 1; // X1, X2 and beyond
    }
}

} // namespace

// Event types not listed are ignored, so any SDL event may be passed. The size must be the current
// one, since the flip and the touch scaling depend on it.
void applySdlEvent(const SDL_Event& event, Input& input, int width, int height) {
    switch (event.type) {
    case SDL_KEYDOWN:
        // SDL repeats the key-down event while a key is held; only the first is a real press.
        if (event.key.repeat) break;
        if (const auto k = keyFromSdl(event.key.keysym.sym)) input.pressKey(*k);
        break;
    case SDL_KEYUP:
        if (const auto k = keyFromSdl(event.key.keysym.sym)) input.releaseKey(*k);
        break;
    case SDL_TEXTINPUT:
        input.typeText(event.text.text);
        break;
    // SDL also reports a touch as mouse events; the finger events below carry it already.
    case SDL_MOUSEBUTTONDOWN:
        if (event.button.which == SDL_TOUCH_MOUSEID) break;
        // SDL's own click count is passed on, so Input does not count these taps itself. Touches
        // below come without a count.
        input.mouseButtonPress(buttonIndex(event.button.button),
                               fromWindow(event.button.x, event.button.y, height), event.button.clicks);
        break;
    case SDL_MOUSEBUTTONUP:
        if (event.button.which == SDL_TOUCH_MOUSEID) break;
        input.mouseButtonRelease(buttonIndex(event.button.button),
                                 fromWindow(event.button.x, event.button.y, height));
        break;
    case SDL_MOUSEMOTION:
        if (event.motion.which == SDL_TOUCH_MOUSEID) break;
        // Fed whether or not a button is down, so the pointer position also follows a hovering
        // mouse.
        input.pointerMove(fromWindow(event.motion.x, event.motion.y, height));
        break;
    case SDL_FINGERDOWN:
        input.touchPress(event.tfinger.fingerId, fromTouch(event.tfinger.x, event.tfinger.y, width, height));
        break;
    case SDL_FINGERUP:
        input.touchRelease(event.tfinger.fingerId,
                           fromTouch(event.tfinger.x, event.tfinger.y, width, height));
        break;
    case SDL_FINGERMOTION:
        input.touchMove(event.tfinger.fingerId, fromTouch(event.tfinger.x, event.tfinger.y, width, height));
        break;
    case SDL_WINDOWEVENT:
        // Releases that happen while another window has the focus never reach us.
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) input.releaseAll();
        break;
    default:
        break;
    }
}

} // namespace fw
