// What a replay sees of the input: every feeding call once, as it came, whichever source made it;
// fed again into a fresh Input it leaves the same state, frame by frame.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/input/Input.h"

namespace {

using fw::Input;
using fw::InputEvent;
using fw::Key;
using K = InputEvent::Kind;

struct Frame {
    std::function<void(Input&)> feed;
};

// The frames of a short session: keys, a double click, a touch with a second finger, typing,
// the stick, and the window losing focus while things are held.
const std::vector<Frame> kSession = {
    {[](Input& in) {
        in.pressKey(Key::Space);
        in.releaseKey(Key::Space);
    }},
    {[](Input& in) {
        in.mouseButtonPress(0, {100, 200}, 1);
        in.pointerMove({110, 205});
    }},
    {[](Input& in) {
        in.mouseButtonRelease(0, {110, 205});
        in.mouseButtonPress(0, {111, 205});
    }},
    {[](Input& in) {
        in.mouseButtonRelease(0, {111, 205});
        in.mouseButtonPress(2, {5, 5});
    }},
    {[](Input& in) {
        in.touchPress(7, {300, 300});
        in.touchPress(9, {10, 10});
        in.touchMove(9, {20, 20});
    }},
    {[](Input& in) {
        in.touchMove(7, {320, 290});
        in.typeText("hé");
        in.setGamepadStick({0.5f, -1});
    }},
    {[](Input& in) {
        in.touchRelease(7, {320, 290});
        in.setGamepadStick({0.5f, -1});
        in.pressKey(Key::Down);
    }},
    {[](Input& in) { in.releaseAll(); }},
    {[](Input&) {}},
};

struct Seen {
    bool space, down, pointer, pointerDown, pointerUp, anyKey;
    fw::Vec2 position, stick;
    int taps;
    std::string text;
    bool operator==(const Seen&) const = default;
};

Seen look(const Input& in) {
    return {in.key(Key::Space), in.key(Key::Down),    in.pointerHeld(),  in.pointerDown(), in.pointerUp(),
            in.anyKey(),        in.pointerPosition(), in.gamepadStick(), in.tapCount(),    in.typedText()};
}

TEST(InputFeed, AFedAgainSessionLooksTheSameOnEveryFrame) {
    Input live, again;
    std::vector<std::vector<InputEvent>> recorded;
    live.onFeed = [&](const InputEvent& e) { recorded.back().push_back(e); };
    for (std::size_t f = 0; f < kSession.size(); ++f) {
        const double now = 0.1 * static_cast<double>(f);
        live.beginFrame(now);
        recorded.emplace_back();
        kSession[f].feed(live);

        again.beginFrame(now);
        for (const InputEvent& e : recorded.back())
            again.apply(e);
        EXPECT_EQ(look(again), look(live)) << "frame " << f;
    }
}

TEST(InputFeed, EachOutsideCallIsToldOnceAndTheSameStickOnlyOnce) {
    Input in;
    std::vector<K> told;
    in.onFeed = [&](const InputEvent& e) { told.push_back(e.kind); };
    in.mouseButtonPress(0, {1, 1}); // moves the primary pointer too: still one call
    in.mouseButtonRelease(0, {1, 1});
    in.touchPress(3, {2, 2});
    in.touchMove(3, {3, 3});
    in.touchRelease(3, {3, 3});
    in.setGamepadStick({1, 0});
    in.setGamepadStick({1, 0});
    EXPECT_EQ(told, (std::vector<K>{K::MousePress, K::MouseRelease, K::TouchPress, K::TouchMove,
                                    K::TouchRelease, K::Stick}));
}

} // namespace
