// Whole rides as a player lives them, run by the program itself (headless, scripted input, the
// report) with a pilot that reacts to the track the creators lay: crash, the continue offer, the
// card with its numbers and buttons, the revive, passing the obstacle, restarts and the wallet.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Pilot.h"
#include "engine/program/Program.h"
#include "engine/scene/Runtime.h"
#include "game/GameSetup.h"

namespace {

using playthrough::Crash;
using playthrough::Pilot;
using playthrough::PilotOptions;
using playthrough::Record;

// Five taps fill the tutorial's bar on a first ride; one more touch starts the rider.
constexpr const char* kStart = "0.50 tap 640 300\n0.80 tap 640 300\n1.10 tap 640 300\n1.40 tap 640 300\n1.70 "
                               "tap 640 300\n2.20 tap 640 300\n";

struct Ride {
    int exitCode = -1;
    nlohmann::json report;
    std::shared_ptr<Record> record = std::make_shared<Record>();

    int revives() const {
        int n = 0;
        for (const auto& line : report["log"])
            n += line == "两秒复活";
        return n;
    }
    bool logged(const std::string& s) const {
        for (const auto& line : report["log"])
            if (line.get<std::string>().find(s) != std::string::npos) return true;
        return false;
    }
    int wallet() const {
        return report["prefs"].contains("TotalCurrency")
                   ? report["prefs"]["TotalCurrency"]["value"].get<int>()
                   : 0;
    }
    std::string text(const std::string& path) const {
        return report["texts"].value(path, std::string("<hidden>"));
    }
    const nlohmann::json* rider() const {
        for (const auto& o : report["objects"])
            if (o["tag"] == "Player") return &o;
        return nullptr;
    }
};

class Playthrough : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("playthrough-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    /// The program run as `freewheel --headless --scene GamePlay ...` with the script and the pilot.
    Ride ride(double seconds, const std::string& script, const PilotOptions& options = {}) {
        const std::string scriptFile = (dir / "script.txt").string();
        std::ofstream(scriptFile) << script;
        const std::string report = (dir / "report.json").string();
        std::vector<std::string> args = {
            "freewheel", "--headless", "--assets", FREEWHEEL_ASSETS, "--scene",
            "GamePlay",  "--seed",     "1",        "--seconds",      std::to_string(seconds),
            "--input",   scriptFile,   "--report", report,           "--prefs",
            prefs()};
        Ride r;
        fw::GameHooks hooks = gameHooks();
        hooks.afterStart = [&](fw::Runtime& rt) { rt.addSystem(std::make_unique<Pilot>(options, r.record)); };
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        r.exitCode = fw::runProgram(static_cast<int>(argv.size()), argv.data(), hooks);
        std::ifstream in(report);
        if (in) r.report = nlohmann::json::parse(in, nullptr, false);
        return r;
    }
    std::string prefs() const { return (dir / "prefs.db").string(); }
    void setPref(const std::string& key, const std::string& type, const std::string& value) {
        std::vector<std::string> args = {"freewheel", "prefs", "set", key, type, value, "--prefs", prefs()};
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        ASSERT_EQ(fw::runProgram(static_cast<int>(argv.size()), argv.data(), gameHooks()), 0);
    }

    /// The card as the player saw it when its buttons came up, against the crash it settled.
    static void expectCardRight(const Crash& c, int walletBefore) {
        EXPECT_TRUE(c.buttonsShown) << "PlayAgain and MainMenu reachable";
        EXPECT_EQ(c.cardDistance, std::to_string(static_cast<int>(std::nearbyint(c.distance))))
            << "where it crashed";
        EXPECT_GE(std::stoi(c.cardBest), std::stoi(c.cardDistance));
        EXPECT_EQ(c.walletAtButtons - walletBefore, std::stoi(c.cardEarned))
            << "the wallet grew by what the card shows";
    }

    std::filesystem::path dir;
};

TEST_F(Playthrough, ATimelyRiderRidesFiveMinutesWithoutACrash) {
    const Ride r = ride(300, kStart);
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.record->crashes.empty()) << "crashed at x = " << r.record->crashes.front().riderX;
    EXPECT_GE(r.record->obstaclesMet, 60);
    EXPECT_TRUE(r.logged("Switched to Hard objects")) << "the hard pieces were ridden too";
    EXPECT_GT(r.report["stats"]["distance"].get<float>(), 350) << "3.5 km";
    EXPECT_GT(r.record->lowestRider, -1.0f) << "always on the road";
    EXPECT_LT(r.record->mostObjects, 6000u) << "nothing piles up";
    EXPECT_FALSE(r.record->cardEverShown);
}

TEST_F(Playthrough, TheRideReplaysExactlyFromTheScriptOfWhatThePilotDid) {
    const Ride piloted = ride(90, kStart, PilotOptions{{8}});
    ASSERT_EQ(piloted.record->crashes.size(), 1u);
    std::filesystem::remove(prefs());
    const Ride replayed = ride(90, std::string(kStart) + piloted.record->script, PilotOptions{{}, false});
    ASSERT_EQ(replayed.exitCode, 0);
    ASSERT_EQ(replayed.record->crashes.size(), 1u) << "the script alone rides the same ride";
    EXPECT_EQ(replayed.record->crashes[0].at, piloted.record->crashes[0].at);
    EXPECT_EQ(replayed.report["stats"], piloted.report["stats"]);
    EXPECT_EQ(replayed.wallet(), piloted.wallet());
}

TEST_F(Playthrough, OneLateReactionCrashesOnceTheCardSettlesAndTheRevivedRiderPasses) {
    // The sound switched off and on again on the way: the host hears both, as a phone's would.
    const Ride r =
        ride(120, std::string(kStart) + "4.00 button SoundOFF\n5.00 button SoundON\n", PilotOptions{{3}});
    ASSERT_EQ(r.exitCode, 0);
    ASSERT_EQ(r.record->crashes.size(), 1u);
    std::vector<std::string> calls;
    for (const auto& c : r.report["hostCalls"])
        if (c["method"] != "getSystemService" && c["method"] != "vibrate") calls.push_back(c["method"]);
    EXPECT_EQ(calls, (std::vector<std::string>{"JniSoundjian", "JniSound", "chaping"}))
        << "chaping: the card's buttons";
    const Crash& c = r.record->crashes[0];
    EXPECT_TRUE(c.offerShown) << "first the offer to go on after a video";
    expectCardRight(c, c.walletBefore);
    EXPECT_EQ(std::stoi(c.cardEarned), r.wallet()) << "a first ride on a fresh store";
    EXPECT_EQ(r.revives(), 1);
    ASSERT_GE(c.revivedAt, 0);
    EXPECT_GT(c.revivedAt - c.at, 10 + 6.3) << "the offer's ring, then the card's whole reveal";
    EXPECT_GT(c.passedBeyond, 100) << "past the obstacle that ended the ride, and on";
    EXPECT_NE(r.text("Ingame_UI/HUD/DistancePanel/DistanceCount"), "<hidden>") << "riding with the HUD";
}

TEST_F(Playthrough, EveryCrashOfARidePaysWhatItShowsAndNothingTwice) {
    // Three late reactions, far apart: three crashes, three cards, three settlements.
    const Ride r = ride(200, kStart, PilotOptions{{2, 6, 10}});
    ASSERT_EQ(r.exitCode, 0);
    ASSERT_EQ(r.record->crashes.size(), 3u);
    int paid = 0;
    float furthest = 0;
    for (const Crash& c : r.record->crashes) {
        SCOPED_TRACE(c.at);
        expectCardRight(c, c.walletBefore);
        const int earned = std::stoi(c.cardEarned);
        furthest = std::max(furthest, c.distance);
        // Paying the whole ride again would be at least its distance times its coins.
        if (paid > 0) {
            EXPECT_LT(static_cast<float>(earned), furthest * static_cast<float>(c.coins));
        }
        paid += earned;
    }
    EXPECT_EQ(r.wallet(), paid) << "the shown sums, once each";
    EXPECT_EQ(r.revives(), 3);
    EXPECT_LT(r.report["stats"]["jumpCount"].get<float>(), static_cast<float>(r.record->obstaclesMet) + 5)
        << "only jumps that left the ground";
}

TEST_F(Playthrough, AWatchedVideoGoesOnWithoutTheCardAndALeftAloneCrashShowsIt) {
    // The same ride twice (the run repeats exactly): first to learn when the crash comes.
    const PilotOptions late{{2}};
    const Ride first = ride(40, kStart, late);
    ASSERT_EQ(first.record->crashes.size(), 1u);
    const double crashAt = first.record->crashes[0].at;
    EXPECT_TRUE(first.record->cardEverShown) << "left alone, the card shows when the ring is full";

    std::filesystem::remove(prefs());
    // The desktop host's stand-in video runs its three seconds and then calls the offer's
    // entry point by name, as a phone's host would.
    char lines[160];
    std::snprintf(lines, sizeof lines, "%.2f button WatchVideo\n", crashAt + 2);
    const Ride watched = ride(crashAt + 30, std::string(kStart) + lines, late);
    ASSERT_EQ(watched.exitCode, 0);
    ASSERT_GE(watched.record->crashes.size(), 1u);
    EXPECT_NEAR(watched.record->crashes[0].at, crashAt, 1e-6);
    EXPECT_FALSE(watched.record->cardEverShown);
    EXPECT_EQ(watched.record->crashes.size(), 1u);
    EXPECT_NEAR(watched.record->crashes[0].revivedAt, crashAt + 5, 0.05)
        << "the HUD back with the host's reward";
    EXPECT_TRUE(watched.logged("Host: a video is shown for Ingame_UI/WatchVideoMenu"));
    EXPECT_GT(watched.record->crashes[0].passedBeyond, 100);
    EXPECT_FALSE(watched.logged("found no receiver"));
}

TEST_F(Playthrough, RestartAndPlayAgainPastSavePointsStartOnTheTrack) {
    // Pause and restart after several save points; in the new ride a crash, and "PlayAgain" on
    // the card once its buttons are up (learnt from a first run: the runs repeat exactly).
    const std::string script = std::string(kStart) + "20.00 key Escape\n20.50 button Restart\n";
    const PilotOptions late{{3}};
    const Ride first = ride(80, script, late);
    ASSERT_EQ(first.record->scenesEntered, 2) << "the first ride and the restart";
    ASSERT_GE(first.record->crashes.size(), 1u);
    const double buttonsAt = first.record->crashes[0].buttonsAt;
    ASSERT_GT(buttonsAt, 20.5) << "the crash comes in the restarted ride";

    std::filesystem::remove(prefs());
    char line[64];
    std::snprintf(line, sizeof line, "%.2f button PlayAgain\n", buttonsAt + 1);
    const Ride r = ride(buttonsAt + 15, script + line, late);
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.record->scenesEntered, 3) << "the first ride, the restart, the replay";
    EXPECT_EQ(r.record->startShown, (std::vector<bool>{true, true, true}))
        << "the tutorial or the start prompt each time";
    EXPECT_GT(r.record->lowestRider, -1.0f) << "on the road through both new rides";
    EXPECT_EQ(r.report["prefs"]["game111"]["value"], "kaishi") << "the card's button completed its release";
    const auto* rider = r.rider();
    ASSERT_NE(rider, nullptr);
    const float x = (*rider)["position"][0].get<float>();
    EXPECT_GT(x, 50) << "rides in the replay";
    EXPECT_LT(x, first.record->crashes[0].riderX) << "from the start: the release cleared the saved position";
}

TEST_F(Playthrough, AStalePositionFromAnEarlierRideStillStartsOnLaidTrack) {
    setPref("x", "float", "731.5");
    const Ride r = ride(60, kStart);
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_GT(r.record->lowestRider, -1.0f) << "lands on a piece laid under him";
    EXPECT_GT(r.record->furthestX, 731.5f + 500) << "and rides on";
    EXPECT_TRUE(r.record->crashes.empty());
    EXPECT_LT(r.record->mostObjects, 6000u);
}

} // namespace
