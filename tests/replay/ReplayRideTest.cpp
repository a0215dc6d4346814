// Whole rides through the program: every ride is kept, and a kept ride played back headless gives
// the report of the ride itself, crashes, revives and pauses included; the ghost rides the best.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/replay/Replay.h"
#include "program/ProgramRun.h"

namespace {

namespace fs = std::filesystem;

class ReplayRideTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("replay-ride-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        // Scripts, stores and reports are written straight into this folder, so it must exist
        // before the first run.
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // The shipped 90-second ride (a crash and a revive) and whatever a case adds to it.
    std::string script(const std::string& extra) const {
        const fs::path p = dir / "script.txt";
        std::ifstream ride(FREEWHEEL_ASSETS "/scripts/ride90.txt");
        std::ofstream out(p);
        out << ride.rdbuf() << "\n" << extra << "\n";
        return p.string();
    }
    std::string prefs(const std::string& name) const { return (dir / name).string(); }
    nlohmann::json report(const std::string& name) const {
        std::ifstream in(dir / name);
        return nlohmann::json::parse(in, nullptr, false);
    }
    programtest::RunResult ride(const std::string& store, const std::string& seconds,
                                const std::string& extra, const std::string& reportName) const {
        return programtest::run(
            "--headless --assets " FREEWHEEL_ASSETS " --scene GamePlay --seed 1 --seconds " + seconds +
            " --input " + script(extra) + " --prefs " + store + " --report " + (dir / reportName).string());
    }
    programtest::RunResult replay(const fs::path& file, const std::string& reportName) const {
        return programtest::run("--headless --assets " FREEWHEEL_ASSETS " --replay '" + file.string() +
                                "' --prefs " + prefs("unused.db") + " --report " +
                                (dir / reportName).string());
    }
    static int revives(const nlohmann::json& r) {
        int n = 0;
        for (const auto& line : r["log"])
            n += line.get<std::string>() == "两秒复活";
        return n;
    }
    // The shipped ride's script with every line's time moved on by `by` seconds.
    std::string later(double by) const {
        std::ifstream ride(FREEWHEEL_ASSETS "/scripts/ride90.txt");
        std::ostringstream out;
        for (std::string line; std::getline(ride, line);) {
            std::istringstream words(line);
            double at = 0;
            if (line.empty() || line[0] == '#' || !(words >> at)) continue;
            std::string rest;
            std::getline(words, rest);
            out << (at + by) << rest << "\n";
        }
        return out.str();
    }
    programtest::RunResult rideScript(const std::string& store, double seconds, const std::string& lines,
                                      const std::string& reportName) const {
        const fs::path p = dir / "shifted.txt";
        std::ofstream(p) << lines;
        return programtest::run("--headless --assets " FREEWHEEL_ASSETS
                                " --scene GamePlay --seed 1 --seconds " +
                                std::to_string(seconds) + " --input " + p.string() + " --prefs " + store +
                                " --report " + (dir / reportName).string());
    }
    static std::string bytesOf(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    static const nlohmann::json* rider(const nlohmann::json& r) {
        for (const auto& o : r["objects"])
            if (o["tag"] == "Player") return &o;
        return nullptr;
    }
    static const nlohmann::json* object(const nlohmann::json& r, const std::string& path) {
        for (const auto& o : r["objects"])
            if (o["path"] == path) return &o;
        return nullptr;
    }

    fs::path dir;
};

TEST_F(ReplayRideTest, APlayedBackRideReportsWhatTheRideReported) {
    struct Case {
        const char* what;
        const char* seconds;
        const char* extra;
        bool paused;
    } cases[] = {
        {"a crash and a revive", "90", "", false},
        {"paused by the button and by the back key, resumed, then a crash", "90",
         "20 button Pause\n22.5 button Resume\n40 key Escape\n41 button Resume", true},
        {"typing, clicks and touches nothing listens to", "20",
         "3 text Nobody hello\n4 down 10 10\n4.2 up 10 10\n"
         "5 host Nobody Nothing arg",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string store = prefs(std::string("ride-") + c.seconds + (c.paused ? "p" : "") + ".db");
        const auto live = ride(store, c.seconds, c.extra, "live.json");
        ASSERT_EQ(live.exitCode, 0) << live.output;
        const fs::path kept = store + "-replays/ride-1.fwr";
        ASSERT_TRUE(fs::exists(kept)) << "every ride is kept";
        const auto again = replay(kept, "again.json");
        ASSERT_EQ(again.exitCode, 0) << again.output;

        const nlohmann::json a = report("live.json"), b = report("again.json");
        ASSERT_TRUE(a.is_object() && b.is_object());
        if (std::string(c.seconds) == "90") {
            EXPECT_GE(revives(a), 1) << "the ride crashed and was revived";
        }
        if (c.paused) {
            EXPECT_LT(a["gameTime"].get<double>(), a["unscaledTime"].get<double>() - 2)
                << "the ride was paused";
        }
        EXPECT_EQ(a, b) << "differs: " << nlohmann::json::diff(a, b).dump().substr(0, 600);
    }
}

// A kept ride may be passed around: the player's identity number stays at home, and the playback
// still reports what the ride reported (the report hides the number too).
TEST_F(ReplayRideTest, ARideWithoutAReportIsKeptAsTheSameRide) {
    // Keeping the ride reads its distance from the stats; without --report nothing else is made.
    ASSERT_EQ(ride(prefs("a.db"), "30", "", "a.json").exitCode, 0);
    ASSERT_EQ(programtest::run("--headless --assets " FREEWHEEL_ASSETS
                               " --scene GamePlay --seed 1 --seconds 30 --input " +
                               script("") + " --prefs " + prefs("b.db"))
                  .exitCode,
              0);
    const fw::Replay withReport = fw::loadReplay(dir / "a.db-replays" / "ride-1.fwr");
    const fw::Replay without = fw::loadReplay(dir / "b.db-replays" / "ride-1.fwr");
    EXPECT_GT(without.distance, 0);
    EXPECT_EQ(without.distance, withReport.distance);
    EXPECT_EQ(without.poses.size(), withReport.poses.size());
}

TEST_F(ReplayRideTest, AKeptRideHoldsNoIdentityNumber) {
    const std::string store = prefs("id.db");
    ASSERT_EQ(programtest::run("prefs set PlayerIdCard string 110101199001019992 --prefs " + store).exitCode,
              0);
    ASSERT_EQ(programtest::run("prefs set PlayerName string 张三 --prefs " + store).exitCode, 0);
    ASSERT_EQ(ride(store, "10", "", "live.json").exitCode, 0);
    const fw::Replay kept = fw::loadReplay(store + "-replays/ride-1.fwr");
    for (const fw::PrefEntry& e : kept.prefs) {
        EXPECT_EQ(e.s.find("110101199001019992"), std::string::npos) << e.key;
        EXPECT_EQ(e.s.find("张三"), std::string::npos) << e.key;
    }
    ASSERT_EQ(replay(store + "-replays/ride-1.fwr", "again.json").exitCode, 0);
    EXPECT_EQ(report("live.json"), report("again.json"));
}

TEST_F(ReplayRideTest, AFileOfAnotherVersionOrADamagedOneIsRefusedByName) {
    const std::string store = prefs("p.db");
    ASSERT_EQ(ride(store, "10", "", "live.json").exitCode, 0);
    std::string bytes;
    {
        std::ifstream in(store + "-replays/ride-1.fwr", std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_GT(bytes.size(), 32u);
    std::string other = bytes, damaged = bytes;
    other[4] = 9;
    damaged[bytes.size() - 3] = static_cast<char>(damaged[bytes.size() - 3] ^ 0x55);
    const struct {
        const char* name;
        std::string bytes;
        const char* says;
    } cases[] = {{"other version.fwr", other, "version 9"},
                 {"damaged.fwr", damaged, "damaged"},
                 {"empty.fwr", "", "not a replay file"}};
    for (const auto& c : cases) {
        const fs::path f = dir / c.name;
        std::ofstream(f, std::ios::binary) << c.bytes;
        const auto r = replay(f, "refused.json");
        EXPECT_EQ(r.exitCode, 1) << c.name;
        EXPECT_NE(r.output.find(f.string()), std::string::npos) << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
        EXPECT_FALSE(fs::exists(dir / "refused.json")) << "nothing ran";
    }
    const auto missing = replay(dir / "no such ride.fwr", "refused.json");
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.output.find("no such ride.fwr"), std::string::npos) << missing.output;
}

TEST_F(ReplayRideTest, TheGhostRidesTheBestRideUnlessSwitchedOff) {
    // The first ride becomes the best; a second, shorter one on the same track has the ghost
    // beside it all along.
    const std::string first = prefs("first.db");
    ASSERT_EQ(ride(first, "13", "", "first.json").exitCode, 0);
    const nlohmann::json alone = report("first.json");
    EXPECT_EQ(object(alone, "GhostRider/MeshPivot"), nullptr) << "no best ride yet, no ghost";

    struct Case {
        const char* what;
        const char* ghostSetting; // nullptr: as it comes
        bool shown;
    } cases[] = {{"on by default", nullptr, true}, {"switched on", "1", true}, {"switched off", "0", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string store =
            prefs(std::string("second-") + (c.ghostSetting ? c.ghostSetting : "d") + ".db");
        fs::create_directories(store + "-replays");
        fs::copy_file(first + "-replays/best.fwr", store + "-replays/best.fwr");
        if (c.ghostSetting) {
            const auto set = programtest::run("prefs set GhostEnabled int " + std::string(c.ghostSetting) +
                                              " --prefs " + store);
            ASSERT_EQ(set.exitCode, 0) << set.output;
        }
        ASSERT_EQ(ride(store, "12", "", "second.json").exitCode, 0);
        const nlohmann::json r = report("second.json");
        EXPECT_EQ(object(r, "GhostRider/MeshPivot") != nullptr, c.shown);
        if (!c.shown) continue;
        const nlohmann::json* ghost = object(r, "GhostRider");
        ASSERT_NE(ghost, nullptr);
        const nlohmann::json* rider = nullptr;
        for (const auto& o : r["objects"])
            if (o["tag"] == "Player" && !rider) rider = &o;
        ASSERT_NE(rider, nullptr);
        // The same seed and hands: the ghost is where the rider is, one lane behind.
        EXPECT_NEAR((*ghost)["position"][0].get<double>(), (*rider)["position"][0].get<double>(), 0.05);
        EXPECT_NEAR((*ghost)["position"][2].get<double>() - (*rider)["position"][2].get<double>(), 1.4, 0.05);
    }
}

// A ride is one stay in the ride scene: the card's "MainMenu" ends it, and it is kept then. The best
// is the furthest ride, across sessions of the same store; a shorter one or one as far leaves it.
TEST_F(ReplayRideTest, TheBestRideIsTheFurthestOfEverySession) {
    const std::string store = prefs("best.db");
    const fs::path folder = store + "-replays";
    // The shipped ride crashes at about 61 s; the card's buttons are up by 70 s.
    const auto first = ride(store, "75", "62 button SkipVideo\n70 button MainMenu", "first.json");
    ASSERT_EQ(first.exitCode, 0) << first.output;
    const nlohmann::json home = report("first.json");
    ASSERT_EQ(home["scene"], "MainMenu") << "the session went on in the home scene";
    const fw::Replay kept = fw::loadReplay(folder / "ride-1.fwr");
    EXPECT_EQ(kept.scene, "GamePlay");
    EXPECT_LT(kept.frames.size(), home["frames"].get<std::size_t>()) << "the home scene is not in the ride";
    EXPECT_GT(kept.distance, 80) << "the furthest the ride got, not where it stood at the end";
    EXPECT_EQ(bytesOf(folder / "best.fwr"), bytesOf(folder / "ride-1.fwr"));

    // The home scene cleared the save point: the next session starts at the start and goes less far.
    ASSERT_EQ(ride(store, "15", "", "second.json").exitCode, 0);
    const fw::Replay shorter = fw::loadReplay(folder / "ride-2.fwr");
    EXPECT_LT(shorter.distance, kept.distance);
    EXPECT_EQ(bytesOf(folder / "best.fwr"), bytesOf(folder / "ride-1.fwr")) << "the best stays the furthest";
    EXPECT_EQ(fw::loadReplay(folder / "best.fwr").distance, kept.distance);
}

// The ghost keeps to the ride's time, counted from the moment each rider sets off: a player who
// takes three seconds longer over the tutorial has the best ride's rider beside him all the same,
// where it was at that moment of its own ride.
TEST_F(ReplayRideTest, TheGhostIsWhereTheBestRideWasAtTheSameRideTime) {
    const std::string best = prefs("ghost-best.db");
    ASSERT_EQ(rideScript(best, 30, later(0), "best.json").exitCode, 0);
    const fw::Replay rival = fw::loadReplay(best + "-replays/best.fwr");
    // Set off this long after the start: the steps of the run less the steps of the ride.
    const double setOff = 30 - static_cast<double>(rival.poses.size()) * 0.02;
    ASSERT_GT(setOff, 1);
    for (double rideTime : {5.0, 10.0, 20.0}) {
        SCOPED_TRACE(rideTime);
        const std::string store = prefs("ghost-" + std::to_string(static_cast<int>(rideTime)) + ".db");
        fs::create_directories(store + "-replays");
        fs::copy_file(best + "-replays/best.fwr", store + "-replays/best.fwr");
        ASSERT_EQ(rideScript(store, setOff + 3 + rideTime, later(3), "late.json").exitCode, 0);
        const fw::Replay late = fw::loadReplay(store + "-replays/ride-1.fwr");
        EXPECT_NEAR(static_cast<double>(late.poses.size()) * 0.02, rideTime, 0.05) << "the ride's own time";

        const nlohmann::json r = report("late.json");
        const nlohmann::json* ghost = object(r, "GhostRider");
        ASSERT_NE(ghost, nullptr);
        ASSERT_NE(object(r, "GhostRider/MeshPivot"), nullptr) << "shown";
        const fw::Vec3 was = rival.poses.at(static_cast<std::size_t>(std::lround(rideTime * 50))).position;
        EXPECT_NEAR((*ghost)["position"][0].get<double>(), was.x, 1.0);
        EXPECT_NEAR((*ghost)["position"][1].get<double>(), was.y, 1.0);
        EXPECT_NEAR((*ghost)["position"][2].get<double>(), was.z + 1.4, 0.05) << "one lane behind";
        // The same hands three seconds later: the two riders side by side.
        ASSERT_NE(rider(r), nullptr);
        EXPECT_NEAR((*ghost)["position"][0].get<double>(), (*rider(r))["position"][0].get<double>(), 1.0);
        EXPECT_EQ(r["texts"].value("GhostLabel/Best", ""), "最佳");
    }
}

// A best ride that crashed early waits at its save point: the ghost stays beside the rider while
// it is close, and fades out of sight as the rider rides on past the crash.
TEST_F(ReplayRideTest, TheGhostFadesWhenFarBehind) {
    const std::string early = prefs("early.db");
    std::string taps; // the tutorial and the start, and never a jump: a crash at the first hurdle
    {
        std::istringstream all(later(0));
        for (std::string line; std::getline(all, line);)
            if (line.find("tap") != std::string::npos) taps += line + "\n";
    }
    ASSERT_EQ(rideScript(early, 40, taps, "early.json").exitCode, 0);
    struct Case {
        double seconds;
        bool shown;
    } cases[] = {{4, true}, {6, true}, {8, false}, {32, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        const std::string store = prefs("past-" + std::to_string(static_cast<int>(c.seconds)) + ".db");
        fs::create_directories(store + "-replays");
        fs::copy_file(early + "-replays/best.fwr", store + "-replays/best.fwr");
        ASSERT_EQ(rideScript(store, c.seconds, later(0), "past.json").exitCode, 0);
        const nlohmann::json r = report("past.json");
        ASSERT_NE(object(r, "GhostRider"), nullptr);
        ASSERT_NE(rider(r), nullptr);
        const double behind = (*rider(r))["position"][0].get<double>() -
                              (*object(r, "GhostRider"))["position"][0].get<double>();
        EXPECT_EQ(object(r, "GhostRider/MeshPivot") != nullptr, c.shown) << behind << " behind";
        EXPECT_EQ(r["texts"].contains("GhostLabel/Best"), c.shown);
    }
}

// A ride ended by "PlayAgain" is kept at once: the next ride of the same session rides beside it.
TEST_F(ReplayRideTest, TheNextRideOfTheSameSessionHasTheGhost) {
    const std::string store = prefs("again.db");
    const auto r =
        ride(store, "90",
             "62 button SkipVideo\n70 button PlayAgain\n71 tap 640 300\n71.3 tap 640 300\n"
             "71.6 tap 640 300\n71.9 tap 640 300\n72.2 tap 640 300\n72.7 tap 640 300\n73.2 tap 640 300",
             "again.json");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    ASSERT_TRUE(fs::exists(store + "-replays/ride-1.fwr")) << "the first ride was kept when it ended";
    const nlohmann::json again = report("again.json");
    EXPECT_EQ(again["scene"], "GamePlay");
    EXPECT_NE(object(again, "GhostRider/MeshPivot"), nullptr) << "the ghost rides in the second ride";
    const fw::Replay second = fw::loadReplay(store + "-replays/ride-2.fwr");
    EXPECT_FALSE(second.rival.empty()) << "and the second ride keeps the ghost it had";
}

// The card's "回放" shows the ride so far (the program again, on the ride, waited for); then the
// ride goes on where it was, as if the button had not been pressed: the same card, the same pay,
// the same store. Pressed again inside its own playback, it shows nothing more.
TEST_F(ReplayRideTest, TheCardsReplayShowsTheRideAndTheRideGoesOnWhereItWas) {
    const fs::path state = dir / "state";
    auto session = [&](const std::string& store, const std::string& extra, const std::string& reportName) {
        return programtest::run(
            "--headless --assets " FREEWHEEL_ASSETS
            " --scene GamePlay --seed 1 --seconds 80 --clock '2026-03-03 10:00:00' --input " +
                script("62 button SkipVideo\n" + extra) + " --prefs " + store + " --report " +
                (dir / reportName).string(),
            "XDG_STATE_HOME=" + state.string() + " ");
    };
    const auto plain = session(prefs("plain.db"), "", "plain.json");
    ASSERT_EQ(plain.exitCode, 0) << plain.output;
    const std::string store = prefs("shown.db");
    const auto shown = session(store, "70 button Replay", "shown.json");
    ASSERT_EQ(shown.exitCode, 0) << shown.output;
    EXPECT_EQ(shown.output.find("could not be shown"), std::string::npos) << shown.output;

    int playbacks = 0;
    for (const auto& log : fs::recursive_directory_iterator(state)) {
        if (!log.is_regular_file()) continue;
        std::ifstream in(log.path());
        std::string first;
        std::getline(in, first);
        playbacks += first.find("--replay") != std::string::npos;
    }
    EXPECT_EQ(playbacks, 1) << "the ride was shown once";
    EXPECT_FALSE(fs::exists(store + "-replays/watching.fwr")) << "the ride shown is not left behind";

    const nlohmann::json a = report("plain.json"), b = report("shown.json");
    ASSERT_TRUE(a.is_object() && b.is_object());
    // The press itself is felt: the one host call the plain ride has not.
    nlohmann::json pressed = b;
    auto& calls = pressed["hostCalls"];
    const auto felt =
        std::find(calls.rbegin(), calls.rend(), nlohmann::json{{"method", "vibrate"}, {"args", {"5"}}});
    ASSERT_NE(felt, calls.rend());
    calls.erase(std::next(felt).base());
    EXPECT_EQ(pressed, a) << "differs: " << nlohmann::json::diff(a, pressed).dump().substr(0, 600);

    const auto again = replay(store + "-replays/ride-1.fwr", "again.json");
    ASSERT_EQ(again.exitCode, 0) << again.output;
    EXPECT_EQ(report("again.json"), b);
}

// The kept rides listed in the home scene (settings, "回放记录"): played, the ride is shown and the
// session goes on with nothing of the player's changed; deleted (its "删除" pressed twice in a row),
// it is gone from the folder and the list; the back key closes the list and brings the settings back.
TEST_F(ReplayRideTest, TheListOfKeptRidesPlaysAndDeletesThem) {
    const std::string store = prefs("list.db");
    const fs::path folder = store + "-replays";
    ASSERT_EQ(ride(store, "12", "", "one.json").exitCode, 0);
    ASSERT_EQ(ride(store, "14", "", "two.json").exitCode, 0);
    const fs::path state = dir / "list-state";
    auto home = [&](const std::string& lines, const std::string& reportName) {
        const fs::path p = dir / "home.txt";
        std::ofstream(p) << "1 button Settings\n2 button Replays\n" << lines;
        const fs::path copy = dir / ("copy-" + reportName + ".db");
        fs::copy_file(store, copy, fs::copy_options::overwrite_existing);
        fs::remove_all(copy.string() + "-replays");
        fs::copy(folder, copy.string() + "-replays");
        const auto r = programtest::run(
            "--headless --assets " FREEWHEEL_ASSETS
            " --scene MainMenu --seed 1 --seconds 6 --clock '2026-03-03 10:00:00' "
            "--input " +
                p.string() + " --prefs " + copy.string() + " --report " + (dir / reportName).string(),
            "XDG_STATE_HOME=" + state.string() + " ");
        EXPECT_EQ(r.exitCode, 0) << r.output;
        return std::make_pair(report(reportName), copy.string() + "-replays");
    };
    auto playbacks = [&] {
        int n = 0;
        for (const auto& log : fs::recursive_directory_iterator(state)) {
            std::ifstream in(log.path());
            std::string first;
            std::getline(in, first);
            n += first.find("--replay") != std::string::npos;
        }
        return n;
    };

    const nlohmann::json listed = home("", "listed.json").first;
    const nlohmann::json& texts = listed["texts"];
    EXPECT_EQ(texts.value("MenuCanvas/ReplaysMenu/ReplayRow0/Info", "").rfind("最佳  ", 0), 0u)
        << "the best first";
    for (int row : {1, 2}) {
        const std::string line =
            texts.value("MenuCanvas/ReplaysMenu/ReplayRow" + std::to_string(row) + "/Info", "");
        EXPECT_NE(line.find("关卡1"), std::string::npos) << line;
        EXPECT_NE(line.find("米"), std::string::npos) << line;
    }
    EXPECT_EQ(object(listed, "MenuCanvas/ReplaysMenu/ReplayRow3"), nullptr) << "three rides, three rows";

    const int before = playbacks();
    const nlohmann::json played = home("3 button ReplayPlay1\n", "played.json").first;
    EXPECT_EQ(playbacks(), before + 1) << "the ride was shown";
    EXPECT_EQ(played["prefs"], listed["prefs"]) << "the wallet and the store as they were";
    EXPECT_EQ(played["texts"], listed["texts"]) << "back at the list";

    // One press of "删除" only asks; a press elsewhere in between takes the question back.
    const std::string message = "MenuCanvas/ReplaysMenu/ReplaysMessage";
    const struct {
        const char* presses;
        const char* kept;
        const char* says;
        int asking; // the row whose button now says "确认"
    } asks[] = {
        {"3 button ReplayDelete2\n", "ride-1.fwr", "再按一次“确认”，删除这段回放", 2},
        {"3 button ReplayDelete0\n", "best.fwr", "再按一次“确认”，删除最佳骑行（幽灵车手随之消失）", 0},
        {"3 button ReplayDelete2\n3.5 button ReplayDelete1\n4 button ReplayDelete2\n", "ride-1.fwr",
         "再按一次“确认”，删除这段回放", 2},
        {"3 button ReplayDelete2\n3.5 button ReplayPlay1\n4.5 button ReplayDelete2\n", "ride-1.fwr",
         "再按一次“确认”，删除这段回放", 2},
    };
    for (const auto& a : asks) {
        const auto [asked, askedFolder] = home(a.presses, "asked.json");
        EXPECT_TRUE(fs::exists(fs::path(askedFolder) / a.kept)) << a.presses;
        EXPECT_TRUE(fs::exists(fs::path(askedFolder) / "ride-2.fwr")) << a.presses;
        EXPECT_NE(object(asked, "MenuCanvas/ReplaysMenu/ReplayRow2"), nullptr) << a.presses;
        EXPECT_EQ(asked["texts"].value(message, ""), a.says) << a.presses;
        for (int row = 0; row < 3; ++row) {
            const std::string d = "ReplayDelete" + std::to_string(row);
            const std::string label =
                "MenuCanvas/ReplaysMenu/ReplayRow" + std::to_string(row) + "/" + d + "/" + d + "Label";
            EXPECT_EQ(asked["texts"].value(label, ""), row == a.asking ? "确认" : "删除")
                << a.presses << label;
        }
    }

    const auto [deleted, deletedFolder] =
        home("3 button ReplayDelete2\n3.5 button ReplayDelete2\n", "deleted.json");
    EXPECT_FALSE(fs::exists(fs::path(deletedFolder) / "ride-1.fwr")) << "the oldest, the last row";
    EXPECT_TRUE(fs::exists(fs::path(deletedFolder) / "ride-2.fwr"));
    EXPECT_EQ(object(deleted, "MenuCanvas/ReplaysMenu/ReplayRow2"), nullptr);
    EXPECT_EQ(deleted["texts"].value(message, ""), "已删除");
    EXPECT_EQ(
        deleted["texts"].value("MenuCanvas/ReplaysMenu/ReplayRow1/ReplayDelete1/ReplayDelete1Label", ""),
        "删除");

    const nlohmann::json back = home("4 key Escape\n", "back.json").first;
    EXPECT_EQ(object(back, "MenuCanvas/ReplaysMenu"), nullptr) << "closed";
    EXPECT_NE(object(back, "MenuCanvas/SettingsMenu"), nullptr) << "and the settings are back";
}

// A ride in a real window (real, uneven frame times) played back headless.
TEST_F(ReplayRideTest, AWindowRideUnderXvfbPlaysBackHeadless) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    const std::string store = prefs("window.db");
    // The X11 and GL drivers keep allocations to the end that a sanitizer build's leak check
    // cannot tell from ours (as in the render suites): it is off for the window run only.
    const std::string cmd = "LSAN_OPTIONS=detect_leaks=0 SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy xvfb-run "
                            "-a -s '-screen 0 1280x720x24' " FREEWHEEL_BINARY " --assets " FREEWHEEL_ASSETS
                            " --scene GamePlay --seed 1 --seconds 10 --input " +
                            script("") + " --prefs " + store + " --report " + (dir / "window.json").string() +
                            " >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    const auto again = replay(store + "-replays/ride-1.fwr", "again.json");
    ASSERT_EQ(again.exitCode, 0) << again.output;
    const nlohmann::json a = report("window.json"), b = report("again.json");
    ASSERT_TRUE(a.is_object() && b.is_object());
    // A loaded machine's Xvfb may not be up when the game starts: then there was no window ride.
    for (const auto& line : a["log"])
        if (line.get<std::string>().find("nothing will be drawn") != std::string::npos)
            GTEST_SKIP() << "the window could not open: " << line.get<std::string>();
    EXPECT_GT(a["stats"]["distance"].get<double>(), 3) << "the window ride went somewhere";
    EXPECT_EQ(b["stats"], a["stats"]) << "distance, coins and jumps";
    EXPECT_EQ(revives(b), revives(a));
    EXPECT_EQ(b["frames"], a["frames"]);
    EXPECT_EQ(b, a) << "differs: " << nlohmann::json::diff(a, b).dump().substr(0, 600);
}

} // namespace
