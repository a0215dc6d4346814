/*
 * Feeds an Input hand-made key, pointer, mouse, touch and text events and checks what it answers,
 * frame by frame. The Input tests share one pattern: a fresh Input, beginFrame to open a frame,
 * events that land in that frame, then queries. The next beginFrame drops the edges (down, up,
 * typed text) while what is held carries over, so where beginFrame stands between events decides
 * the expected answers. Key names are checked apart from this, by turning names into keys and
 * back.
 */
#include "engine/input/Input.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

TEST(Keys, NamesReadBackAndIgnoreLetterCase) {
    struct Case {
        const char* name;
        Key key;
    };
    // Several names may lead to one key: "Esc" and "Escape", "Up" and "UpArrow". Letter case is
    // free, so "DOWN" and "s" count too.
    for (const Case c : {Case{"Space", Key::Space}, Case{"W", Key::W}, Case{"s", Key::S}, Case{"Up", Key::Up},
                         Case{"DOWN", Key::Down}, Case{"Escape", Key::Escape}, Case{"Esc", Key::Escape},
                         Case{"Return", Key::Enter}, Case{"UpArrow", Key::Up}, Case{"7", Key::Num7},
                         Case{"F12", Key::F12}, Case{"backquote", Key::Backquote}}) {
        EXPECT_EQ(keyFromName(c.name), c.key) << c.name;
    }
    // Names must match whole: "W " fails for its trailing space, "10" although "7" is a key, and
    // "F13" although "F12" is one.
    for (const char* bad : {"", "Spacebar", "F13", "10", "W "})
        EXPECT_FALSE(keyFromName(bad)) << bad;
    // Needs the Key values to run from 0 without gaps, with Count last. A key added without a name
    // of its own fails here.
    for (int i = 0; i < static_cast<int>(Key::Count); ++i) {
        const Key k = static_cast<Key>(i);
        EXPECT_EQ(keyFromName(keyName(k)), k) << keyName(k);
    }
}

TEST(Input, KeyEdgesLastOneFrame) {
    Input in;
    in.beginFrame();
    in.pressKey(Key::Space);
    EXPECT_TRUE(in.keyDown(Key::Space));
    EXPECT_TRUE(in.key(Key::Space));
    EXPECT_TRUE(in.anyKey());
    in.beginFrame();
    EXPECT_FALSE(in.keyDown(Key::Space));
    EXPECT_TRUE(in.key(Key::Space));
    // The press is from an earlier frame, so this release takes effect at once: up and no longer
    // held in the same frame.
    in.releaseKey(Key::Space);
    EXPECT_TRUE(in.keyUp(Key::Space));
    EXPECT_FALSE(in.key(Key::Space));
    EXPECT_FALSE(in.anyKey());
    in.beginFrame();
    EXPECT_FALSE(in.keyUp(Key::Space));
}

TEST(Input, PressAndReleaseInOneFrameStillShowsAsHeldThenUp) {
    Input in;
    in.beginFrame();
    in.pressKey(Key::P);
    in.releaseKey(Key::P);
    in.pointerPress({10, 20});
    in.pointerRelease({12, 20});
    // The release came in the press's own frame, so it is put off: the key reads as held until the
    // next beginFrame, then as up. Code that looks once a frame would otherwise miss a quick tap.
    EXPECT_TRUE(in.keyDown(Key::P));
    EXPECT_TRUE(in.key(Key::P));
    EXPECT_FALSE(in.keyUp(Key::P));
    EXPECT_TRUE(in.pointerDown());
    EXPECT_TRUE(in.pointerHeld());
    EXPECT_TRUE(in.anyKey()) << "a quick tap must be seen by 'any key held'";

    in.beginFrame();
    EXPECT_FALSE(in.keyDown(Key::P));
    EXPECT_TRUE(in.keyUp(Key::P));
    EXPECT_FALSE(in.key(Key::P));
    EXPECT_TRUE(in.pointerUp());
    EXPECT_FALSE(in.pointerHeld());
    // The position is where the pointer was released, not the (10, 20) where it was pressed.
    EXPECT_EQ(in.pointerPosition(), Vec2(12, 20));
    EXPECT_FALSE(in.anyKey());

    in.beginFrame();
    EXPECT_FALSE(in.keyUp(Key::P));
    EXPECT_FALSE(in.pointerUp());
}

TEST(Input, ReleaseThenPressInOneFrameShowsBothEdges) {
    Input in;
    in.beginFrame();
    in.pointerPress({0, 0});
    in.beginFrame();
    // The press is a frame old, so the release shows at once, and the new press adds its own edge
    // without hiding it.
    in.pointerRelease({0, 0});
    in.pointerPress({5, 5});
    EXPECT_TRUE(in.pointerUp());
    EXPECT_TRUE(in.pointerDown());
    EXPECT_TRUE(in.pointerHeld());
}

TEST(Input, AnyKeyCoversKeysMouseButtonsAndTouches) {
    Input in;
    in.beginFrame();
    in.mouseButtonPress(1, {3, 3});
    EXPECT_TRUE(in.anyKey());
    EXPECT_TRUE(in.mouseButton(1));
    EXPECT_FALSE(in.pointerHeld()) << "only the left button is the pointer";
    in.beginFrame();
    in.mouseButtonRelease(1, {3, 3});
    EXPECT_FALSE(in.anyKey());

    in.touchPress(7, {100, 100});
    EXPECT_TRUE(in.anyKey());
    EXPECT_TRUE(in.pointerHeld());
}

TEST(Input, TheFirstTouchIsThePrimaryPointerUntilItLifts) {
    Input in;
    in.beginFrame();
    in.touchPress(1, {100, 100});
    in.touchPress(2, {500, 500});
    in.touchMove(2, {600, 600});
    EXPECT_EQ(in.pointerPosition(), Vec2(100, 100));
    in.beginFrame();
    in.touchMove(1, {110, 120});
    EXPECT_EQ(in.pointerPosition(), Vec2(110, 120));
    in.touchRelease(2, {600, 600});
    EXPECT_TRUE(in.pointerHeld());
    in.beginFrame();
    // Finger 1 still is the pointer, so a further finger makes no new down edge. pointerUp below
    // follows finger 1 alone, while anyKey counts the other fingers too.
    in.touchPress(3, {50, 50});
    EXPECT_FALSE(in.pointerDown()) << "the first finger is still down";
    in.touchRelease(1, {110, 120});
    EXPECT_TRUE(in.pointerUp());
    EXPECT_TRUE(in.anyKey()) << "finger 3 is still on the screen";
    in.beginFrame();
    in.touchRelease(3, {50, 50});
    in.touchPress(4, {70, 80});
    EXPECT_TRUE(in.pointerDown());
    EXPECT_EQ(in.pointerPosition(), Vec2(70, 80));
}

// A kept ride of 800,000 distinct fingers took 32 s when every finger stayed on the list of
// those seen; a finger that lifts leaves what is held.
TEST(Input, LiftedFingersLeaveWhatIsHeld) {
    using Kind = fw::InputEvent::Kind;
    Input in;
    in.beginFrame();
    // This finger stays down through the whole loop, so exactly one must be left at the end. Its
    // negative id is as good as another.
    in.apply({.kind = Kind::TouchPress, .finger = -1, .position = {10, 10}});
    for (std::int64_t finger = 0; finger < 800000; ++finger) {
        // Each frame takes 1000 taps. The last 1000 fingers lift in the frame still open at the
        // check below, so touchesHeld must drop at the release itself and not at the next
        // beginFrame.
        if (finger % 1000 == 0) in.beginFrame();
        in.apply({.kind = Kind::TouchPress, .finger = finger, .position = {20, 20}});
        in.apply({.kind = Kind::TouchRelease, .finger = finger, .position = {20, 20}});
    }
    in.apply({.kind = Kind::TouchRelease, .finger = 12345678, .position = {0, 0}}); // never down
    EXPECT_EQ(in.touchesHeld(), 1u) << "the first finger alone";
    EXPECT_TRUE(in.pointerHeld());
    in.beginFrame();
    in.apply({.kind = Kind::TouchRelease, .finger = -1, .position = {10, 10}});
    EXPECT_EQ(in.touchesHeld(), 0u);
    EXPECT_FALSE(in.anyKey());
}

TEST(Input, CountsTapsInARowByTimeAndPlace) {
    Input in;
    // One tap: pressed at time t, released 0.05 s later in a frame of its own. Gives the count as
    // it stands after the release.
    auto tap = [&](double t, Vec2 at) {
        in.beginFrame(t);
        in.pointerPress(at);
        in.beginFrame(t + 0.05);
        in.pointerRelease(at);
        return in.tapCount();
    };
    // Taps 0.2 s apart and a few units away from each other add up to 3. A gap of 0.6 s, or a jump
    // of 200 units, starts again at 1.
    EXPECT_EQ(tap(1.0, {100, 100}), 1);
    EXPECT_EQ(tap(1.2, {105, 100}), 2);
    EXPECT_EQ(tap(1.4, {100, 104}), 3);
    EXPECT_EQ(tap(2.0, {100, 100}), 1) << "too late";
    EXPECT_EQ(tap(2.2, {300, 100}), 1) << "too far";
    // By time and place this press would count as 1; the 2 passed with it is what must come back.
    in.beginFrame(5);
    in.mouseButtonPress(0, {1, 1}, 2);
    EXPECT_EQ(in.tapCount(), 2) << "a count from the system wins";
}

TEST(Input, TypedTextSubmitAndBackKeyAreThisFrameOnly) {
    Input in;
    in.beginFrame();
    in.typeText("张");
    in.typeText("三a");
    in.pressKey(Key::Enter);
    in.pressKey(Key::Escape);
    EXPECT_EQ(in.typedText(), "张三a");
    EXPECT_TRUE(in.submitPressed());
    EXPECT_TRUE(in.backKeyDown());
    in.beginFrame();
    in.releaseKey(Key::Escape);
    EXPECT_EQ(in.typedText(), "");
    EXPECT_FALSE(in.submitPressed());
    EXPECT_FALSE(in.backKeyDown());
    EXPECT_TRUE(in.backKeyUp());
}

TEST(Input, ReleaseAllLetsGoOfEverything) {
    Input in;
    in.beginFrame();
    in.pressKey(Key::W);
    in.mouseButtonPress(0, {1, 1});
    in.touchPress(9, {2, 2});
    in.beginFrame();
    in.releaseAll();
    EXPECT_TRUE(in.keyUp(Key::W));
    EXPECT_TRUE(in.pointerUp());
    EXPECT_FALSE(in.anyKey());
    in.beginFrame();
    // Finger 9 was the pointer. Had releaseAll kept it, finger 10 would be a mere second touch
    // with no down edge.
    in.touchPress(10, {3, 3});
    EXPECT_TRUE(in.pointerDown()) << "a new finger becomes the pointer";
}

} // namespace
} // namespace fw
