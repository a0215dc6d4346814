// The frame pacer's schedule, on a clock the test moves: frames one period apart, a late frame
// shown at once and never followed by a whole period's sleep, a frame far behind starting afresh.
#include <gtest/gtest.h>

#include "engine/render/WindowSize.h"
#include "engine/time/FramePacer.h"

namespace {

constexpr double kPeriod = 1.0 / 40;

/// A window's loop: each frame takes its own work, then sleeps what the pacer says.
struct Loop {
    fw::FramePacer pacer;
    double clock = 100;
    /// Runs one frame of `work` seconds and says how long the pacer made it sleep.
    double frame(double work) {
        clock += work;
        const double sleep = pacer.sleepAfterFrame(clock);
        clock += sleep;
        return sleep;
    }
};

TEST(FramePacer, QuickFramesEndOnePeriodApart) {
    Loop loop;
    loop.pacer.setRate(40);
    loop.frame(0.005);
    const double start = loop.clock;
    for (int i = 0; i < 8; ++i)
        EXPECT_NEAR(loop.frame(0.005), kPeriod - 0.005, 1e-9);
    EXPECT_NEAR(loop.clock - start, 8 * kPeriod, 1e-9);
}

TEST(FramePacer, ALateFrameIsShownAtOnceAndTheNextSleepsOnlyWhatIsLeft) {
    struct Case {
        const char* what;
        double lateWork;  // the slow frame's work
        double nextSleep; // the quick frame after it (5 ms of work) sleeps this long
    };
    const Case cases[] = {
        // 30 ms is 5 ms past its due time: the grid holds, so the next frame gets 20 ms - 5 ms.
        {"a little late", 0.030, kPeriod - 0.005 - 0.005},
        // 56 ms is more than a period behind: a new grid starts where it ended.
        {"a whole period behind", 0.056, kPeriod - 0.005},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Loop loop;
        loop.pacer.setRate(40);
        for (int i = 0; i < 3; ++i)
            loop.frame(0.005);
        EXPECT_EQ(loop.frame(c.lateWork), 0) << "a late frame does not wait";
        const double sleep = loop.frame(0.005);
        EXPECT_NEAR(sleep, c.nextSleep, 1e-9);
        EXPECT_LT(sleep, kPeriod - 0.001) << "never a whole period's sleep after a late frame";
    }
}

TEST(FramePacer, NoRateNeverSleepsAndANewRateStartsAfresh) {
    Loop loop;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(loop.frame(0.001), 0);
    loop.pacer.setRate(60);
    EXPECT_EQ(loop.frame(0.001), 0) << "the first frame at a rate starts its grid";
    EXPECT_NEAR(loop.frame(0.001), 1.0 / 60 - 0.001, 1e-9);
    loop.pacer.setRate(0);
    EXPECT_EQ(loop.frame(0.001), 0);
}

TEST(WindowSize, TheWindowOpensAtTheKeptSizeOrTheDefaultFittedToTheDisplay) {
    using fw::WindowSize;
    struct Case {
        const char* what;
        std::optional<WindowSize> display, stored;
        WindowSize opens;
    };
    const Case cases[] = {
        {"a large display: the default", WindowSize{2560, 1440}, std::nullopt, {1280, 720}},
        {"the player's size", WindowSize{2560, 1440}, WindowSize{1600, 900}, {1600, 900}},
        {"an 800x480 display: the default shrunk, room for the title bar",
         WindowSize{800, 480},
         std::nullopt,
         {768, 432}},
        {"a kept size larger than this display", WindowSize{1366, 768}, WindowSize{1920, 1080}, {1280, 720}},
        {"no display known", std::nullopt, WindowSize{1024, 576}, {1024, 576}},
        {"a nonsense kept size", WindowSize{1920, 1080}, WindowSize{0, -5}, {1280, 720}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(fw::startWindowSize(c.display, c.stored), c.opens);
    }
    const auto offered = fw::offeredWindowSizes(WindowSize{1366, 768});
    ASSERT_FALSE(offered.empty());
    EXPECT_EQ(offered.back(), (WindowSize{1280, 720})) << "only sizes that fit the display";
    EXPECT_EQ(fw::offeredWindowSizes(WindowSize{640, 400}).size(), 1u)
        << "a tiny display still gets one size";
}

} // namespace
