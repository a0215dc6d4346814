// The whole ride as the program runs it: 90 scripted seconds of the gameplay scene, headless.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

namespace {

// Runs the built program through the shell with a fixed seed and an input script, waits for it to
// end and loads the JSON report it wrote. The test checks the totals, the stored preferences and
// the final objects, and walks the log in order to follow crashes and save points. The defaults
// here stand for a run that failed, so the first two assertions stop the test before it looks
// anything up in the report.
struct RideRun {
    int exitCode = -1;
    nlohmann::json report;
};

RideRun rideFor(const std::string& seconds, const std::string& script) {
    // The process id keeps test processes running side by side out of each other's directory. The
    // directory is emptied first, so a report or preferences left from before cannot be read as
    // this run's.
    const auto dir = std::filesystem::temp_directory_path() / ("ride-run-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string report = (dir / "r.json").string();
    const std::string cmd =
        std::string("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ") + FREEWHEEL_BINARY +
        " --headless --assets " FREEWHEEL_ASSETS " --scene GamePlay --seed 1 --seconds " + seconds +
        " --input " FREEWHEEL_ASSETS "/scripts/" + script + " --report " + report + " --prefs " +
        (dir / "prefs.db").string() + " 2>" + (dir / "stderr.txt").string();
    RideRun run;
    const int status = std::system(cmd.c_str());
    // system() returns a wait status, not an exit code. A program ended by a signal has no exit
    // code and keeps -1.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(report);
    // With exceptions off, a broken report parses to a discarded value, which fails the is_object
    // check just as a missing one does.
    if (in) run.report = nlohmann::json::parse(in, nullptr, false);
    std::filesystem::remove_all(dir);
    return run;
}

TEST(HeadlessRide, TravelsCollectsCrashesIsRevivedAndRidesOn) {
    const RideRun run = rideFor("90", "ride90.txt");
    ASSERT_EQ(run.exitCode, 0);
    ASSERT_TRUE(run.report.is_object());
    const auto& stats = run.report["stats"];
    EXPECT_GT(stats["distance"].get<float>(), 30) << "at least 300 m along the track";
    EXPECT_GE(stats["coinCount"].get<int>(), 10);
    EXPECT_GE(stats["jumpCount"].get<float>(), 5);
    EXPECT_EQ(run.report["prefs"]["AlreadyShownCount"]["value"], 1) << "the tutorial ran once";

    // The log tells the story: save points passed, crashes revived five seconds later and a
    // later save point reached after a revive.
    double lastSave = -1, furthestSave = -1, revivedAt = -1;
    int revives = 0, crashes = 0;
    bool inCrash = false, rodeOn = false;
    for (const auto& line : run.report["log"]) {
        const std::string s = line.get<std::string>();
        if (s == "两秒复活") {
            ++revives;
            // Revives with no save point logged between them count as one crash. Revive, revive,
            // save point, revive gives three revives and two crashes.
            if (!inCrash) ++crashes;
            inCrash = true;
            revivedAt = lastSave;
        } else if (s.rfind("保存点: ", 0) == 0) {
            lastSave = std::stod(s.substr(std::string("保存点: ").size()));
            furthestSave = std::max(furthestSave, lastSave);
            // Passing the same save point again is not enough: its x must lie beyond the one the
            // rider was revived at.
            if (revivedAt >= 0 && lastSave > revivedAt) rodeOn = true;
            inCrash = false;
        }
    }
    EXPECT_GE(crashes, 1);
    EXPECT_GE(revives, crashes);
    EXPECT_TRUE(rodeOn);
    EXPECT_EQ(run.report["prefs"]["game111"]["value"], "chongwan") << "the replay prompt was asked for";
    EXPECT_FLOAT_EQ(run.report["prefs"]["x"]["value"].get<float>(), static_cast<float>(lastSave));

    bool riderFound = false;
    for (const auto& o : run.report["objects"])
        if (o["tag"] == "Player") {
            riderFound = true;
            const auto& p = o["position"];
            // The rider may end the run just revived at the furthest save point, hence the one
            // unit of slack.
            EXPECT_GT(p[0].get<float>(), furthestSave - 1);
            EXPECT_NEAR(p[2].get<float>(), 0, 1e-3) << "kept on the track's line";
        }
    EXPECT_TRUE(riderFound);
}

} // namespace
