/*
 * Holds the state of keys, mouse buttons, pointer, fingers, typed text and stick for the game to
 * poll. Most of it rests on Button, which separates being held from the one-frame edges down and
 * up. beginFrame clears the edges, and events fed after it set new ones that last until the next
 * beginFrame. The event calls hand an InputEvent to tell before they change any state, and apply
 * turns such an event back into the matching call.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <cctype>

namespace fw {
namespace {

// A key may have several entries; lookup by name accepts them all, lookup by key stops at the
// first.
struct KeyNameEntry {
    std::string_view name;
    Key key;
};

// Canonical names first: keyName returns the first entry of a key.
// clang-format off
constexpr KeyNameEntry kKeyNames[] = {
    {"A", Key::A}, {"B", Key::B}, {"C", Key::C}, {"D", Key::D}, {"E", Key::E}, {"F", Key::F},
    {"G", Key::G}, {"H", Key::H}, {"I", Key::I}, {"J", Key::J}, {"K", Key::K}, {"L", Key::L},
    {"M", Key::M}, {"N", Key::N}, {"O", Key::O}, {"P", Key::P}, {"Q", Key::Q}, {"R", Key::R},
    {"S", Key::S}, {"T", Key::T}, {"U", Key::U}, {"V", Key::V}, {"W", Key::W}, {"X", Key::X},
    {"Y", Key::Y}, {"Z", Key::Z},
    {"0", Key::Num0}, {"1", Key::Num1}, {"2", Key::Num2}, {"3", Key::Num3}, {"4", Key::Num4},
    {"5", Key::Num5}, {"6", Key::Num6}, {"7", Key::Num7}, {"8", Key::Num8}, {"9", Key::Num9},
    {"Space", Key::Space}, {"Enter", Key::Enter}, {"Escape", Key::Escape},
    {"Backspace", Key::Backspace}, {"Tab", Key::Tab}, {"Backquote", Key::Backquote},
    {"Up", Key::Up}, {"Down", Key::Down}, {"Left", Key::Left}, {"Right", Key::Right},
    {"F1", Key::F1}, {"F2", Key::F2}, {"F3", Key::F3}, {"F4", Key::F4}, {"F5", Key::F5},
    {"F6", Key::F6}, {"F7", Key::F7}, {"F8", Key::F8}, {"F9", Key::F9}, {"F10", Key::F10},
    {"F11", Key::F11}, {"F12", Key::F12},
    {"LeftShift", Key::LeftShift}, {"RightShift", Key::RightShift},
    {"LeftControl", Key::LeftControl}, {"RightControl", Key::RightControl},
    {"LeftAlt", Key::LeftAlt}, {"RightAlt", Key::RightAlt},
    {"Minus", Key::Minus}, {"Equals", Key::Equals}, {"LeftBracket", Key::LeftBracket},
    {"RightBracket", Key::RightBracket}, {"Backslash", Key::Backslash},
    {"Semicolon", Key::Semicolon}, {"Quote", Key::Quote}, {"Comma", Key::Comma},
    {"Period", Key::Period}, {"Slash", Key::Slash},
    {"Delete", Key::Delete}, {"Insert", Key::Insert}, {"Home", Key::Home}, {"End", Key::End},
    {"PageUp", Key::PageUp}, {"PageDown", Key::PageDown}, {"Pause", Key::Pause},
    {"PadA", Key::PadA}, {"PadB", Key::PadB}, {"PadX", Key::PadX}, {"PadY", Key::PadY},
    {"PadStart", Key::PadStart}, {"PadLeftTrigger", Key::PadLeftTrigger},
    {"PadRightTrigger", Key::PadRightTrigger},
    {"PadBack", Key::PadBack},
    // Other spellings people write in scripts.
    {"Return", Key::Enter}, {"Esc", Key::Escape}, {"UpArrow", Key::Up}, {"DownArrow", Key::Down},
    {"LeftArrow", Key::Left}, {"RightArrow", Key::Right},
};
// clang-format on

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    // The lengths are compared first because std::equal reads as many characters of b as a has.
    // The casts matter because tolower is undefined for negative char values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

// "esc", "ESC" and "Escape" all give Key::Escape. Pad names match as well, so a caller that wants
// keyboard keys has to filter them out, as the action map does.
std::optional<Key> keyFromName(std::string_view name) {
    for (const auto& e : kKeyNames)
        if (equalsIgnoringCase(e.name, name)) return e.key;
    return std::nullopt;
}

// Key::Enter gives "Enter", not "Return". A key without an entry, such as Key::Count, gives "?".
std::string_view keyName(Key key) {
    for (const auto& e : kKeyNames)
        if (e.key == key) return e.name;
    return "?";
}

// ---- Button ------------------------------------------------------------------------------

void Input::Button::press() {
    // A repeated press while held sets no new down edge, so key repeat does not look like fresh
    // presses.
    if (held) {
        // Pressed again before a same-frame release took effect: it simply stays held.
        releasePending = false;
        return;
    }
    // pressedThisFrame is kept apart from down because swallowFrame clears down, while release
    // still has to know that the press belongs to this frame.
    held = down = pressedThisFrame = true;
}

void Input::Button::release() {
    // A release without a press leaves no up edge.
    if (!held) return;
    // A tap that starts and ends within one frame would otherwise never be seen as held. Instead
    // this frame shows held and down, and the next shows up with held false.
    if (pressedThisFrame) {
        releasePending = true; // goes up at the next frame
        return;
    }
    held = false;
    up = true;
}

void Input::Button::newFrame() {
    // The old edges go first; the other way round, the up edge of a postponed release would be
    // wiped at once.
    down = up = pressedThisFrame = false;
    if (releasePending) {
        releasePending = false;
        held = false;
        up = true;
    }
}

// ---- Input -------------------------------------------------------------------------------

bool Input::anyKey() const {
    // Any finger on the screen counts, including those that do not drive the pointer.
    if (pointer_.held || !fingers_.empty()) return true;
    for (const auto& k : keys_)
        if (k.held) return true;
    for (const auto& b : mouse_)
        if (b.held) return true;
    return false;
}

bool Input::anyKeyDown() const {
    // A further finger landing while the first is down does not count here, as it gives the
    // pointer no down edge.
    if (pointer_.down) return true;
    for (const auto& k : keys_)
        if (k.down) return true;
    for (const auto& b : mouse_)
        if (b.down) return true;
    return false;
}

bool Input::action(Action a) const {
    for (Key k : actions_.keys(a))
        if (key(k)) return true;
    return std::ranges::any_of(actions_.padKeys(a), [&](Key k) { return key(k); });
}

// True for a fresh press of one of the action's keys, even while another of them is already held.
bool Input::actionDown(Action a) const {
    return actionKeyDown(a) || std::ranges::any_of(actions_.padKeys(a), [&](Key k) { return keyDown(k); });
}

// One key going up is enough: with Space and W both held for Jump, letting W go makes this true
// while action() stays true.
bool Input::actionUp(Action a) const {
    for (Key k : actions_.keys(a))
        if (keyUp(k)) return true;
    return std::ranges::any_of(actions_.padKeys(a), [&](Key k) { return keyUp(k); });
}

// Leaves the pad keys out, unlike actionDown.
bool Input::actionKeyDown(Action a) const {
    return std::ranges::any_of(actions_.keys(a), [&](Key k) { return keyDown(k); });
}

bool Input::mouseButton(int button) const {
    // The range test comes first, so a button number outside the array reads as not held.
    return button >= 0 && button < kMouseButtons && mouse_[static_cast<std::size_t>(button)].held;
}

void Input::beginFrame(double unscaledTime) {
    // The time is kept for the presses that follow in this frame; pressPointer uses it to count
    // taps in a row.
    now_ = unscaledTime;
    for (auto& k : keys_)
        k.newFrame();
    for (auto& b : mouse_)
        b.newFrame();
    pointer_.newFrame();
    typedText_.clear();
}

// Hides this frame's edges and text from whoever polls later. Held states stay, and so does a
// postponed release, which still gives its up edge at the next frame.
void Input::swallowFrame() {
    auto forget = [](Button& b) { b.down = b.up = false; };
    for (auto& k : keys_)
        forget(k);
    for (auto& b : mouse_)
        forget(b);
    forget(pointer_);
    typedText_.clear();
}

void Input::pressKey(Key k) {
    tell({.kind = InputEvent::Kind::KeyPress, .code = static_cast<int>(k)});
    // Key::Count stands for no key: the event is told, but no button changes.
    if (k != Key::Count) keys_[index(k)].press();
}

void Input::releaseKey(Key k) {
    tell({.kind = InputEvent::Kind::KeyRelease, .code = static_cast<int>(k)});
    if (k != Key::Count) keys_[index(k)].release();
}

void Input::pointerPress(Vec2 position, int tapCount) {
    tell({.kind = InputEvent::Kind::PointerPress, .taps = tapCount, .position = position});
    // Mouse and touch presses call pressPointer themselves rather than pointerPress, so one
    // physical press is told as one event.
    pressPointer(position, tapCount);
}

void Input::pressPointer(Vec2 position, int tapCount) {
    pointerPosition_ = position;
    // Must be read before press(), which sets held. A second press while held moves the pointer
    // but does not count as another tap.
    const bool fresh = !pointer_.held;
    pointer_.press();
    if (!fresh) return;
    // A positive count from the caller is taken as it is; otherwise it is worked out from the time
    // and distance since the previous press. Three quick presses on one spot give 1, 2, 3, and a
    // late or distant one starts again at 1.
    if (tapCount > 0) {
        tapCount_ = tapCount;
    } else {
        const bool inRow = now_ - lastPressTime_ <= kMultiTapSeconds &&
                           glm::distance(position, lastPressPosition_) <= kMultiTapPixels;
        tapCount_ = inRow ? tapCount_ + 1 : 1;
    }
    // Measured from press to press, not from the first of the row, so a row can go on as long as
    // each gap is short enough.
    lastPressTime_ = now_;
    lastPressPosition_ = position;
}

void Input::pointerRelease(Vec2 position) {
    tell({.kind = InputEvent::Kind::PointerRelease, .position = position});
    releasePointer(position);
}

void Input::releasePointer(Vec2 position) {
    pointerPosition_ = position;
    pointer_.release();
}

void Input::pointerMove(Vec2 position) {
    tell({.kind = InputEvent::Kind::PointerMove, .position = position});
    pointerPosition_ = position;
}

void Input::mouseButtonPress(int button, Vec2 position, int tapCount) {
    tell({.kind = InputEvent::Kind::MousePress, .code = button, .taps = tapCount, .position = position});
    if (button < 0 || button >= kMouseButtons) return;
    mouse_[static_cast<std::size_t>(button)].press();
    // Button 0 drives the pointer too, so code that polls the pointer works for mouse and touch
    // alike.
    if (button == 0) pressPointer(position, tapCount);
}

void Input::mouseButtonRelease(int button, Vec2 position) {
    tell({.kind = InputEvent::Kind::MouseRelease, .code = button, .position = position});
    if (button < 0 || button >= kMouseButtons) return;
    mouse_[static_cast<std::size_t>(button)].release();
    if (button == 0) releasePointer(position);
}

void Input::touchPress(std::int64_t finger, Vec2 position) {
    tell({.kind = InputEvent::Kind::TouchPress, .finger = finger, .position = position});
    fingers_.insert(finger);
    // The first finger down owns the pointer until it lifts; later ones are just kept in fingers_.
    if (primaryFinger_) return;
    primaryFinger_ = finger;
    pressPointer(position, 0);
}

void Input::touchRelease(std::int64_t finger, Vec2 position) {
    tell({.kind = InputEvent::Kind::TouchRelease, .finger = finger, .position = position});
    fingers_.erase(finger);
    // When the owning finger lifts, those still down do not take over; the next new touch does.
    if (primaryFinger_ != finger) return;
    primaryFinger_.reset();
    releasePointer(position);
}

void Input::touchMove(std::int64_t finger, Vec2 position) {
    tell({.kind = InputEvent::Kind::TouchMove, .finger = finger, .position = position});
    if (primaryFinger_ == finger) pointerPosition_ = position;
}

void Input::typeText(std::string_view utf8) {
    tell({.kind = InputEvent::Kind::Text, .text = std::string(utf8)});
    // Text adds up within a frame: "a" followed by "b" reads as "ab" until beginFrame clears it.
    typedText_ += utf8;
}

void Input::setGamepadStick(Vec2 stick) {
    // Checked before tell, so an unchanged stick produces no event. Gamepads publishes on each
    // stick motion, often with the same value.
    if (stick == gamepadStick_) return;
    tell({.kind = InputEvent::Kind::Stick, .position = stick});
    gamepadStick_ = stick;
}

void Input::releaseAll() {
    tell({.kind = InputEvent::Kind::ReleaseAll});
    // Goes through release(), so a button pressed in this same frame goes up at the next one. The
    // stick keeps its value.
    for (auto& k : keys_)
        k.release();
    for (auto& b : mouse_)
        b.release();
    pointer_.release();
    fingers_.clear();
    // With no owner left, a late release of an old finger does not touch the pointer, and the next
    // touch can take it.
    primaryFinger_.reset();
}

void Input::apply(const InputEvent& e) {
    using K = InputEvent::Kind;
    // Going through the public calls gives an applied event the same checks and state changes as a
    // live one, and it is handed to tell again.
    switch (e.kind) {
    case K::KeyPress:
        pressKey(static_cast<Key>(e.code));
        break;
    case K::KeyRelease:
        releaseKey(static_cast<Key>(e.code));
        break;
    case K::PointerPress:
        pointerPress(e.position, e.taps);
        break;
    case K::PointerRelease:
        pointerRelease(e.position);
        break;
    case K::PointerMove:
        pointerMove(e.position);
        break;
    case K::MousePress:
        mouseButtonPress(e.code, e.position, e.taps);
        break;
    case K::MouseRelease:
        mouseButtonRelease(e.code, e.position);
        break;
    case K::TouchPress:
        touchPress(e.finger, e.position);
        break;
    case K::TouchRelease:
        touchRelease(e.finger, e.position);
        break;
    case K::TouchMove:
        touchMove(e.finger, e.position);
        break;
    case K::Text:
        typeText(e.text);
        break;
    case K::Stick:
        setGamepadStick(e.position);
        break;
    case K::ReleaseAll:
        releaseAll();
        break;
    // Not a real event, so nothing changes.
    case K::Count:
        break;
    }
}

} // namespace fw
