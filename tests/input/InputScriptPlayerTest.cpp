/*
 * Plays parsed scripts through a simulated frame loop and checks on which frame each event takes
 * effect. For each frame the fixture advances the clock, begins the input's frame and then updates
 * the player, in that order, because the player feeds its events into the frame already begun.
 * Pointer, key and typed events are read back from the Input, while button, text and host events
 * arrive through callbacks that write to a log stamped with the frame number. Times turn into
 * frames at 60 a second, so 0.5 s is frame 30.
 */
#include "engine/input/InputScript.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fw {
namespace {

// Drives a player the way the frame loop does: headless frames of 1/60 s, the clock summed
// from float steps as the runtime's is.
struct PlayerFixture {
    // The callbacks capture this, so a fixture must stay where it was built and not be copied or
    // moved.
    explicit PlayerFixture(std::string_view script) : player(parseInputScript(script, "test.txt")) {
        player.onButtonDown = [this](const std::string& n) { log.push_back(stamp() + "down " + n); };
        player.onButtonUp = [this](const std::string& n) { log.push_back(stamp() + "up " + n); };
        player.onText = [this](const std::string& n, const std::string& t) {
            log.push_back(stamp() + "text " + n + "=" + t);
        };
        player.onHost = [this](const std::string& o, const std::string& m,
                               const std::optional<std::string>& a) {
            // A dash stands for an absent argument, which keeps it apart from an empty one in the
            // log.
            log.push_back(stamp() + "host " + o + "." + m + "(" + a.value_or("-") + ")");
        };
    }
    // Runs the next frame; returns its number (the first frame is 0, at time 0).
    int step() {
        // The clock does not advance before the first frame, so frame 0 runs at time 0 and frame n
        // at about n/60 s.
        if (frame >= 0) clock += 1.0f / 60.0f;
        ++frame;
        input.beginFrame(clock);
        player.update(clock, input);
        return frame;
    }
    void stepUntil(int lastFrame) {
        while (frame < lastFrame)
            step();
    }
    std::string stamp() const { return std::to_string(frame) + ": "; }

    InputScriptPlayer player;
    Input input;
    std::vector<std::string> log;
    double clock = 0;
    int frame = -1;
};

TEST(InputScriptPlayer, TapGoesDownOnTheFirstFrameAtOrAfterItsTimeAndUpOnTheNext) {
    struct Case {
        const char* script;
        int downFrame;
    };
    // 0.5 s is frame 30 exactly (even though thirty float steps do not sum to 0.5 exactly);
    // 0.51 s falls between frames 30 and 31.
    for (const Case c : {Case{"0.5 tap 10 20", 30}, Case{"0.51 tap 10 20", 31}, Case{"0 tap 10 20", 0}}) {
        SCOPED_TRACE(c.script);
        PlayerFixture f(c.script);
        // For the script at 0 s this asks for frame -1, where the fixture already stands, so
        // nothing runs and the pointer is checked before the first frame.
        f.stepUntil(c.downFrame - 1);
        EXPECT_FALSE(f.input.pointerHeld());
        f.step();
        EXPECT_TRUE(f.input.pointerDown());
        EXPECT_TRUE(f.input.pointerHeld());
        EXPECT_EQ(f.input.pointerPosition(), Vec2(10, 20));
        // The tap counts as unfinished until its release has gone out on the following frame.
        EXPECT_FALSE(f.player.finished());
        f.step();
        EXPECT_TRUE(f.input.pointerUp());
        EXPECT_FALSE(f.input.pointerHeld());
        EXPECT_TRUE(f.player.finished());
    }
}

TEST(InputScriptPlayer, KeyPressLastsOneFrameAndHoldLastsItsDuration) {
    PlayerFixture f("1.0 key Space\n"
                    "2.0 hold W 0.5\n"
                    "3.0 keydown S\n"
                    "3.5 keyup S\n");
    f.stepUntil(60);
    EXPECT_TRUE(f.input.keyDown(Key::Space));
    f.step();
    EXPECT_TRUE(f.input.keyUp(Key::Space));

    f.stepUntil(120);
    EXPECT_TRUE(f.input.keyDown(Key::W));
    int upFrame = -1;
    // The bound of 200 ends the loop if the release does not come. W goes down on frame 120 and is
    // held for 0.5 s, or 30 frames, so it is due on frame 150.
    while (upFrame < 0 && f.frame < 200) {
        f.step();
        if (f.input.keyUp(Key::W))
            upFrame = f.frame;
        else
            EXPECT_TRUE(f.input.key(Key::W)) << f.frame;
    }
    EXPECT_EQ(upFrame, 150);

    f.stepUntil(180);
    EXPECT_TRUE(f.input.keyDown(Key::S));
    // 3.5 s is frame 210, so 209 is the last frame on which S is still held.
    f.stepUntil(209);
    EXPECT_TRUE(f.input.key(Key::S));
    f.step();
    EXPECT_TRUE(f.input.keyUp(Key::S));
    EXPECT_TRUE(f.player.finished());
}

TEST(InputScriptPlayer, LongHoldsWaitOutsideTheFramesWorkAndLetGoInTurn) {
    // Thousands of keys held for minutes: a frame goes through only what is under way, and each
    // key is let go on its own frame, those due together in the order they went down.
    std::string script;
    for (int i = 0; i < 5000; ++i)
        script += "0 hold W 100\n";
    script += "0 hold A 1.0\n0 hold S 0.5\n0 tap 5 5\n0 hold D 0.5\n";
    PlayerFixture f(script);
    std::vector<std::string> ups;
    // The hook sees single key releases as they are fed, so their order within one frame can be
    // checked, which the state of the keys alone would not show.
    f.input.onFeed = [&](const InputEvent& e) {
        if (e.kind == InputEvent::Kind::KeyRelease)
            ups.push_back(std::to_string(f.frame) + ":" + std::to_string(e.code));
    };
    // Two frames are enough for the tap: down on frame 0, up on frame 1.
    f.step();
    f.step();
    EXPECT_EQ(f.player.activeCount(), 0u) << "the tap is done; the holds wait for their time";
    f.stepUntil(61);
    const auto code = [](Key k) { return std::to_string(static_cast<int>(k)); };
    // S and D are both due at 0.5 s and come up in the order they were pressed; A, although
    // pressed before them, waits for frame 60. The W holds last 100 s and add no release here.
    EXPECT_EQ(ups,
              (std::vector<std::string>{"30:" + code(Key::S), "30:" + code(Key::D), "60:" + code(Key::A)}));
    EXPECT_TRUE(f.input.key(Key::W));
    EXPECT_FALSE(f.player.finished());
}

TEST(InputScriptPlayer, SwipePressesMovesLinearlyAndReleasesAtTheEnd) {
    PlayerFixture f("1.0 swipe 100 200 400 200 0.5");
    f.stepUntil(60);
    EXPECT_TRUE(f.input.pointerDown());
    EXPECT_EQ(f.input.pointerPosition(), Vec2(100, 200));
    float lastX = 100;
    while (f.frame < 90) {
        f.step();
        ASSERT_TRUE(f.input.pointerHeld()) << f.frame;
        EXPECT_GT(f.input.pointerPosition().x, lastX) << "one move per frame";
        // 300 units over 30 frames make 10 a frame, so frame 75 stands at x = 250.
        EXPECT_NEAR(f.input.pointerPosition().x, 100 + 300 * (f.frame - 60) / 30.0f, 0.5f) << f.frame;
        EXPECT_EQ(f.input.pointerPosition().y, 200);
        lastX = f.input.pointerPosition().x;
    }
    EXPECT_EQ(f.input.pointerPosition(), Vec2(400, 200));
    // The end point is reached while the pointer is still held, on frame 90, and the release takes
    // a frame of its own.
    f.step();
    EXPECT_TRUE(f.input.pointerUp());
    EXPECT_EQ(f.input.pointerPosition(), Vec2(400, 200));
    EXPECT_TRUE(f.player.finished());
}

TEST(InputScriptPlayer, ZeroLengthSwipeStillReachesItsEndBeforeLettingGo) {
    // With a duration of 0 the swipe still takes three frames, for the press, the move to the end
    // and the release, so the movement can be seen while the pointer is held.
    PlayerFixture f("0 swipe 0 0 50 0 0");
    f.step();
    EXPECT_EQ(f.input.pointerPosition(), Vec2(0, 0));
    f.step();
    EXPECT_TRUE(f.input.pointerHeld());
    EXPECT_EQ(f.input.pointerPosition(), Vec2(50, 0));
    f.step();
    EXPECT_TRUE(f.input.pointerUp());
}

TEST(InputScriptPlayer, ButtonTextAndHostEventsReachTheirCallbacks) {
    PlayerFixture f("# out of order on purpose\n"
                    "0.1 host Ingame_UI Revive\n"
                    "0.02 button Jump\n"
                    "0.02 text NameField 张三\n"
                    "0.1 host Menu SetCoins 500\n");
    f.stepUntil(10);
    // Events run by time and not by their place in the file; equal times keep the file's order.
    // 0.02 s is 1.2 frames and so lands on frame 2, 0.1 s on frame 6. The button's up follows by
    // itself one frame after its down.
    EXPECT_EQ(f.log, (std::vector<std::string>{"2: down Jump", "2: text NameField=张三", "3: up Jump",
                                               "6: host Ingame_UI.Revive(-)", "6: host Menu.SetCoins(500)"}));
    EXPECT_TRUE(f.player.finished());
}

// Typed text is the keyboard's: it arrives as the frame's typed text, for the field with the focus.
TEST(InputScriptPlayer, TypedTextArrivesAsTheFramesTypedText) {
    PlayerFixture f("0.05 type 张三\n");
    // 0.05 s is frame 3, so frame 2 must still be without text.
    f.stepUntil(2);
    EXPECT_EQ(f.input.typedText(), "");
    f.step();
    EXPECT_EQ(f.input.typedText(), "张三");
    f.step();
    EXPECT_EQ(f.input.typedText(), "") << "typed once";
}

TEST(InputScriptPlayer, TapsOnNeighbouringFramesAreEachSeen) {
    // Frame 31 stands at about 0.51667 s, a little before 0.5167, and still takes the second tap:
    // an event may run slightly ahead of its written time. The first tap's release falls on that
    // same frame.
    PlayerFixture f("0.5 tap 10 10\n"
                    "0.5167 tap 10 10\n");
    f.stepUntil(30);
    EXPECT_TRUE(f.input.pointerDown());
    f.step();
    EXPECT_TRUE(f.input.pointerUp());
    EXPECT_TRUE(f.input.pointerDown());
    // Both taps are at the same spot and close in time, so they count as a double tap.
    EXPECT_EQ(f.input.tapCount(), 2);
    f.step();
    EXPECT_TRUE(f.input.pointerUp());
    EXPECT_FALSE(f.input.pointerHeld());
}

TEST(InputScriptPlayer, SameTimeEventsApplyInFileOrderWithinOneFrame) {
    PlayerFixture f("1 keydown R\n1 keyup R\n");
    f.stepUntil(60);
    EXPECT_TRUE(f.input.keyDown(Key::R)) << "the press shows even though the release came in the same frame";
    f.step();
    EXPECT_TRUE(f.input.keyUp(Key::R));
}

TEST(InputScriptPlayer, MissingCallbacksAreNoError) {
    InputScriptPlayer p(parseInputScript("0 button A\n0 text B c\n0 host C D"));
    Input in;
    in.beginFrame(0);
    // The button's release is due on a later update than its press, so a second update is needed
    // before the player is finished.
    p.update(0, in);
    in.beginFrame(1);
    p.update(1, in);
    EXPECT_TRUE(p.finished());
}

} // namespace
} // namespace fw
