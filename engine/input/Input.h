#pragma once
// The input of one frame: keyboard keys, the primary pointer (left mouse button or first touch),
// typed text, the device back key (Escape on a keyboard unless remapped), the actions the action
// map binds to keys and pad buttons.
//
// The platform feeds it between beginFrame() and the frame's ticks; the game reads it. Edges
// (went down / went up) last for the frame in which they happened. A press released within the
// same frame stays held for that frame and goes up on the next, so quick taps are never lost.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/input/ActionMap.h"
#include "engine/input/Key.h"
#include "engine/math/Math.h"

namespace fw {

/// One call that fed an Input, kept as it came so that a replay can feed it again.
struct InputEvent {
    enum class Kind : std::uint8_t {
        KeyPress,
        KeyRelease,
        PointerPress,
        PointerRelease,
        PointerMove,
        MousePress,
        MouseRelease,
        TouchPress,
        TouchRelease,
        TouchMove,
        Text,
        Stick,
        ReleaseAll,
        Count
    };
    Kind kind = Kind::KeyPress;
    int code = 0;            // the key or the mouse button
    int taps = 0;            // pointer and mouse presses: the tap count given
    std::int64_t finger = 0; // touches
    Vec2 position{0, 0};     // pointer, mouse and touch position; the stick's value
    std::string text = {};   // typed text
    bool operator==(const InputEvent&) const = default;
};

class Input {
  public:
    static constexpr double kMultiTapSeconds = 0.3; // presses closer than this count as taps in a row
    static constexpr float kMultiTapPixels = 25.0f; // ... if they land this close together
    static constexpr int kMouseButtons = 8;

    // ---- reading -------------------------------------------------------------------------
    bool key(Key k) const { return keys_[index(k)].held; }     // held this frame
    bool keyDown(Key k) const { return keys_[index(k)].down; } // went down this frame
    bool keyUp(Key k) const { return keys_[index(k)].up; }     // went up this frame
    bool anyKey() const;                                       // any key, mouse button or touch held
    bool anyKeyDown() const;                                   // any of them went down this frame
    bool mouseButton(int button) const;                        // held; 0 left, 1 right, 2 middle
    bool pointerHeld() const { return pointer_.held; }
    bool pointerDown() const { return pointer_.down; }            // pressed this frame
    bool pointerUp() const { return pointer_.up; }                // released this frame
    Vec2 pointerPosition() const { return pointerPosition_; }     // pixels, origin bottom left
    int tapCount() const { return tapCount_; }                    // taps in a row of the current/last press
    std::size_t touchesHeld() const { return fingers_.size(); }   // fingers on the screen now
    bool backKeyDown() const { return actionDown(Action::Back); } // the device back key
    bool backKeyUp() const { return actionUp(Action::Back); }
    /// An action's keys, keyboard or pad, as the action map binds them.
    bool action(Action a) const;     // one of its keys held
    bool actionDown(Action a) const; // one went down this frame
    bool actionUp(Action a) const;   // one went up this frame
    /// Only the action's keyboard keys went down (the ride's back key, not a pad's B).
    bool actionKeyDown(Action a) const;
    const ActionMap& actions() const { return actions_; }
    ActionMap& actions() { return actions_; }
    const std::string& typedText() const { return typedText_; } // UTF-8 typed this frame
    bool submitPressed() const { return keyDown(Key::Enter); }
    Vec2 gamepadStick() const { return gamepadStick_; } // -1 … 1 each way, x right, y up

    // ---- feeding -------------------------------------------------------------------------
    /// Starts a frame at the given unscaled time (used to count taps): clears the edges.
    void beginFrame(double unscaledTime = 0);
    void pressKey(Key k);
    void releaseKey(Key k);
    /// The primary pointer; tapCount 0 lets Input count taps in a row itself.
    void pointerPress(Vec2 position, int tapCount = 0);
    void pointerRelease(Vec2 position);
    void pointerMove(Vec2 position);
    /// Mouse buttons: the left one (0) is the primary pointer, the others only count as keys.
    void mouseButtonPress(int button, Vec2 position, int tapCount = 0);
    void mouseButtonRelease(int button, Vec2 position);
    /// Touches: the first finger down is the primary pointer until it lifts.
    void touchPress(std::int64_t finger, Vec2 position);
    void touchRelease(std::int64_t finger, Vec2 position);
    void touchMove(std::int64_t finger, Vec2 position);
    void typeText(std::string_view utf8);
    /// The gamepads' stick, summed over the connected pads (Gamepads feeds it).
    void setGamepadStick(Vec2 stick);
    /// Lets go of everything (the window lost focus).
    void releaseAll();

    /// Forgets what went down or up this frame and the text typed, for whoever reads after
    /// (a blocking board keeps them from the game behind it). What is held stays held and a
    /// release due next frame still comes. Not a feeding call: nothing is told.
    void swallowFrame();

    /// Feeds an event as the call it stands for would.
    void apply(const InputEvent& e);
    /// Told of every feeding call from outside (not of the calls one feeding call makes itself).
    std::function<void(const InputEvent&)> onFeed;

  private:
    struct Button {
        bool held = false, down = false, up = false;
        bool pressedThisFrame = false, releasePending = false;
        void press();
        void release();
        void newFrame();
    };
    static std::size_t index(Key k) { return static_cast<std::size_t>(k); }
    void tell(InputEvent e) const {
        if (onFeed) onFeed(e);
    }
    void pressPointer(Vec2 position, int tapCount);
    void releasePointer(Vec2 position);

    std::array<Button, static_cast<std::size_t>(Key::Count)> keys_{};
    std::array<Button, kMouseButtons> mouse_{};
    Button pointer_;
    Vec2 pointerPosition_{0, 0};
    std::optional<std::int64_t> primaryFinger_;
    std::unordered_set<std::int64_t> fingers_; // every finger that is down
    int tapCount_ = 0;
    double now_ = 0;
    double lastPressTime_ = -1e9;
    Vec2 lastPressPosition_{0, 0};
    std::string typedText_;
    Vec2 gamepadStick_{0, 0};
    ActionMap actions_;
};

} // namespace fw
