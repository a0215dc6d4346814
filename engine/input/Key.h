#pragma once
// The keys the game knows by name: the keyboard's, and a gamepad's buttons in the ride.
#include <cstdint>
#include <optional>
#include <string_view>

namespace fw {

// clang-format off
enum class Key : std::uint8_t {
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
    Space, Enter, Escape, Backspace, Tab, Backquote,
    Up, Down, Left, Right,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
    Minus, Equals, LeftBracket, RightBracket, Backslash, Semicolon, Quote, Comma, Period, Slash,
    Delete, Insert, Home, End, PageUp, PageDown, Pause,
    // A gamepad's buttons, pressed by Gamepads only: no keyboard reaches them.
    PadA, PadB, PadX, PadY, PadStart, PadLeftTrigger, PadRightTrigger, PadBack,
    Count
};
// clang-format on

/// The key with that name ("Space", "W", "Up", "Escape", "F1", "7", "PadA", ...), any letter
/// case; also "Return", "Esc" and "UpArrow"-style arrow names. Input scripts name the pad keys
/// this way too, so a scripted ride can stand in for a pad.
std::optional<Key> keyFromName(std::string_view name);
/// The key's canonical name, as keyFromName reads it.
std::string_view keyName(Key key);

/// A gamepad's button rather than a keyboard key.
constexpr bool isPadKey(Key k) {
    return k >= Key::PadA && k < Key::Count;
}

} // namespace fw
