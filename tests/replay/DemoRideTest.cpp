// The shipped demo ride is the timedemo the benchmarks play (`--replay FILE --benchmark`): it must
// still play back as it was ridden, at its own size and at the sizes the benchmarks ask for, or
// the benchmarks measure a rider who has fallen off. When this fails after a change to the game,
// write the ride again: `build/make_demo_ride assets`.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/replay/Replay.h"
#include "program/ProgramRun.h"

namespace {

namespace fs = std::filesystem;

const fs::path kDemo = fs::path(FREEWHEEL_ASSETS) / "rides" / "demo.fwr";

TEST(DemoRide, PlaysBackToItsRecordedDistanceAtEveryBenchmarkSize) {
    const fw::Replay kept = fw::loadReplay(kDemo);
    EXPECT_EQ(kept.scene, "GamePlay") << "a ride of the ride scene from its start";
    ASSERT_FALSE(kept.poses.empty());
    const fw::Vec3 end = kept.poses.back().position;

    const fs::path dir = fs::temp_directory_path() / ("demo-ride-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const struct {
        const char* what;
        std::string size; // --size beside the replay; "" for the ride's own
    } cases[] = {{"its own size", ""}, {"the benchmark's 1920x1080", "--size 1920x1080"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path report = dir / "report.json";
        fs::remove(report);
        const auto r = programtest::run("--headless --assets " FREEWHEEL_ASSETS " --replay '" +
                                        kDemo.string() + "' --prefs " + (dir / "unused.db").string() +
                                        " --report " + report.string() + " " + c.size);
        ASSERT_EQ(r.exitCode, 0) << r.output.substr(0, 2000);
        std::ifstream in(report);
        const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
        ASSERT_TRUE(j.is_object());
        EXPECT_NEAR(j["stats"]["distance"].get<double>(), kept.distance, 0.01)
            << "the playback went another way than the ride (write the demo ride again)";
        const nlohmann::json* rider = nullptr;
        for (const auto& o : j["objects"])
            if (o["tag"] == "Player") rider = &o;
        ASSERT_NE(rider, nullptr) << "the rider is still there at the end";
        // The last pose kept may be a physics step (some 0.3 m at full speed) behind the end.
        const auto& p = (*rider)["position"];
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(p[i].get<double>(), end[i], 0.5) << "the rider ends where the ride ended, axis " << i;
    }
    fs::remove_all(dir);
}

TEST(DemoRide, ABenchmarkCanStopItEarly) {
    // The window benchmark plays the first seconds of the ride; a time limit beside a replay stands.
    const fs::path dir = fs::temp_directory_path() / ("demo-ride-early-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path report = dir / "report.json";
    const auto r = programtest::run("--headless --assets " FREEWHEEL_ASSETS " --replay '" + kDemo.string() +
                                    "' --seconds 5 --prefs " + (dir / "unused.db").string() + " --report " +
                                    report.string());
    ASSERT_EQ(r.exitCode, 0) << r.output.substr(0, 2000);
    std::ifstream in(report);
    const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(j.is_object());
    EXPECT_NEAR(j["unscaledTime"].get<double>(), 5.0, 0.02);
    EXPECT_GT(j["stats"]["distance"].get<double>(), 0) << "the rider is on the move within 5 s";
    fs::remove_all(dir);
}

} // namespace
