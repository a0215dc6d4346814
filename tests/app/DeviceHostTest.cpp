/*
 * Exercises DesktopDevice, whose build and machine facts have defaults that a caller can replace,
 * and RecordingHost, which keeps a list of the calls made to it. The device tests set a value and
 * read it back, or turn headless on and inspect what openUrl and quit left behind. The host tests
 * make calls in a known order and compare the recorded list with it, and the last one runs past
 * the list's bound.
 */
#include "engine/app/Device.h"
#include "engine/app/Host.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

TEST(DesktopDevice, ReportsThisBuildAndMachine) {
    DesktopDevice d;
    EXPECT_EQ(d.productName(), "Freewheel");
    EXPECT_EQ(d.applicationIdentifier(), "com.freewheel.game");
    EXPECT_FALSE(d.buildIdentifier().empty());
    EXPECT_GT(d.systemMemoryMB(), 64);
    EXPECT_EQ(d.screenSleepTimeout(), Device::kSystemSetting);

    d.setProductName("Freewheel allLevels");
    d.setBuildIdentifier("");
    d.setSystemMemoryMB(1024);
    d.setScreenSleepTimeout(Device::kNeverSleep);
    EXPECT_EQ(d.productName(), "Freewheel allLevels");
    EXPECT_EQ(d.buildIdentifier(), "");
    EXPECT_EQ(d.systemMemoryMB(), 1024);
    EXPECT_EQ(d.screenSleepTimeout(), Device::kNeverSleep);
}

TEST(DesktopDevice, HeadlessRecordsUrlsInOrderAndQuitIsOnlyAsked) {
    DesktopDevice d;
    d.setHeadless(true);
    d.openUrl("https://example.com/dev?id=1&x=2");
    d.openUrl("market://details?id=com.freewheel.game");
    // No address at all, only text shaped like a command-line option, yet it is recorded unchanged
    // like the others.
    d.openUrl("-rf");
    EXPECT_EQ(d.openedUrls(), (std::vector<std::string>{"https://example.com/dev?id=1&x=2",
                                                        "market://details?id=com.freewheel.game", "-rf"}));
    EXPECT_FALSE(d.quitRequested());
    d.quit();
    EXPECT_TRUE(d.quitRequested());
}

TEST(DesktopDevice, ClockCanBeStartedThroughTheDevice) {
    DesktopDevice d;
    double t = 0;
    // The lambda reads t by reference, so raising t to 3600 moves the clock from 10:00:00 to
    // 11:00:00 without waiting.
    d.clock().setElapsedSource([&] { return t; });
    d.clock().startAt(*LocalClock::parse("2024-06-01 10:00:00"));
    t = 3600;
    EXPECT_EQ(d.clock().now().toString(), "2024/6/1 11:00:00");
}

class AnsweringHost : public RecordingHost {
  protected:
    std::string answer(std::string_view method, const std::vector<std::string>& args) override {
        // Other methods get the empty string, which is also what a plain RecordingHost answers.
        return method == "getChannel" ? "desktop" : "";
    }
};

TEST(RecordingHost, RecordsEveryCallInOrderAndDerivedHostsAnswer) {
    AnsweringHost host;
    Host& h = host;
    EXPECT_EQ(h.call("vibrate", {"40"}), "");
    EXPECT_EQ(h.call("getChannel", {}), "desktop");
    EXPECT_EQ(h.call("submit", {"a", "中文", ""}), "");
    EXPECT_EQ(host.calls(), (std::vector<HostCall>{
                                {"vibrate", {"40"}}, {"getChannel", {}}, {"submit", {"a", "中文", ""}}}));
    host.clearCalls();
    EXPECT_TRUE(host.calls().empty());

    RecordingHost plain;
    EXPECT_EQ(plain.call("getChannel", {}), "");
    EXPECT_EQ(plain.calls().size(), 1u);
}

// The play timer calls its host every frame: a long session keeps the newest calls only.
TEST(RecordingHost, KeepsTheNewestCallsWithinItsBound) {
    RecordingHost host;
    // Kept plus dropped must equal this total, however many calls the host drops at a time. Calls
    // are numbered from 0, so the oldest one kept carries the number dropped().
    const std::size_t total = RecordingHost::kMaxCalls * 2 + 7;
    for (std::size_t i = 0; i < total; ++i)
        host.call("xuanze", {std::to_string(i)});
    EXPECT_LE(host.calls().size(), RecordingHost::kMaxCalls);
    EXPECT_EQ(host.calls().size() + host.dropped(), total);
    EXPECT_EQ(host.calls().back().args, std::vector<std::string>{std::to_string(total - 1)});
    EXPECT_EQ(host.calls().front().args, std::vector<std::string>{std::to_string(host.dropped())})
        << "in order, none lost in between";
}

} // namespace
} // namespace fw
