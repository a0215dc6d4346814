// The play-time rules through the program, headless, as a desktop player meets them: keys, a
// pad, reloads, the start scene, kept rides, short sessions, signals, the night and the guest
// lock. The services program runs on a free port for each test.
#include <array>
#include <atomic>
#include <fstream>
#include <zlib.h>

#include <nlohmann/json.hpp>

#include "Services.h"
#include "engine/net/Url.h"
#include "engine/replay/Replay.h"
#include "game/host/DesktopHost.h"

using namespace compliancetest;

namespace {

constexpr const char* kAssets = FREEWHEEL_ASSETS;
constexpr const char* kCurfewTitle = "TimerManager/CurfewBoard/Title";
constexpr const char* kOverTimeTitle = "TimerManager/OverTimeBoard/Title";
constexpr const char* kGameId = "freewheel-dev";

class PlayTimeRun : public ::testing::Test {
  protected:
    void SetUp() override { services.emplace(dir.path / "services.db"); }

    std::string binary() const {
        return std::string("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ") + FREEWHEEL_BINARY;
    }
    int run(const std::string& args, std::string* output = nullptr) const {
        FILE* p = popen((binary() + " " + args + " 2>&1").c_str(), "r");
        std::array<char, 4096> buf{};
        std::string out;
        while (std::size_t n = fread(buf.data(), 1, buf.size(), p))
            out.append(buf.data(), n);
        const int status = pclose(p);
        if (output) *output = out;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string store() const { return (dir.path / "p.db").string(); }
    /// A new player on a new service: no store, no record.
    void fresh() {
        for (const char* end : {"", "-wal", "-shm"})
            fs::remove(store() + end);
        fs::remove_all(store() + "-replays");
        services.reset();
        services.emplace(dir.path / ("services-" + std::to_string(++generation) + ".db"));
    }
    void pref(const std::string& key, const std::string& type, const std::string& value) {
        std::string out;
        ASSERT_EQ(run("prefs set " + key + " " + type + " '" + value + "' --prefs " + store(), &out), 0)
            << out;
    }
    /// A verified minor who has played `seconds` today (the record on the service says so too).
    void returningMinor(const std::string& date, float seconds) {
        pref("UnderAge", "int", "2");
        pref("PlayerIdCard", "string", kMinorId);
        pref("LastDateTime", "string", date);
        pref("PlayTime", "float", std::to_string(seconds));
        writeRecord(date + "," + std::to_string(seconds));
    }
    void writeRecord(const std::string& data) {
        httplib::Client c("127.0.0.1", services->port());
        auto r = c.Post("/verified/input.php",
                        nlohmann::json{{"game_id", kGameId}, {"id_card", kMinorId}, {"data", data}}.dump(),
                        "application/x-www-form-urlencoded");
        ASSERT_TRUE(r && r->status == 200);
    }
    /// The seconds of play the service holds for the test minor; -1 without a record.
    double recordSeconds() const {
        httplib::Client c("127.0.0.1", services->port());
        auto r =
            c.Post("/verified/output.php", nlohmann::json{{"game_id", kGameId}, {"id_card", kMinorId}}.dump(),
                   "application/x-www-form-urlencoded");
        auto j = nlohmann::json::parse(r ? r->body : "", nullptr, false);
        if (!j.is_object()) return -1;
        const std::string data = j["PlayerData"];
        return std::stod(data.substr(data.find(',') + 1));
    }
    std::string common(const std::string& clock) const {
        return "--headless --assets " + std::string(kAssets) + " --prefs " + store() + " --services " +
               services->url() + " --seed 1 --clock \"" + clock + "\"";
    }
    /// A run; returns its report.
    nlohmann::json play(const std::string& args, const std::string& script = "",
                        const std::string& report = "r.json") {
        const fs::path input = dir.path / "input.txt";
        std::ofstream(input) << script;
        std::string out;
        EXPECT_EQ(
            run(args + " --input " + input.string() + " --report " + (dir.path / report).string(), &out), 0)
            << out;
        std::ifstream in(dir.path / report);
        return nlohmann::json::parse(in, nullptr, false);
    }
    static std::string ride90() {
        std::ifstream in(std::string(kAssets) + "/scripts/ride90.txt");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static const nlohmann::json* rider(const nlohmann::json& r) {
        for (const auto& o : r["objects"])
            if (o["tag"] == "Player") return &o;
        return nullptr;
    }
    static std::vector<std::string> hostMethods(const nlohmann::json& r) {
        std::vector<std::string> out;
        for (const auto& c : r["hostCalls"])
            if (c["method"] != "xuanze") out.push_back(c["method"]);
        return out;
    }

    TempDir dir;
    std::optional<ServicesProcess> services;
    int generation = 0;
};

/// Counts the requests that reach it, and answers none of them usefully.
struct CountingServer {
    CountingServer() {
        server.Get(".*",
                   [this](const httplib::Request&, httplib::Response& res) { ++requests, res.status = 500; });
        server.Post(
            ".*", [this](const httplib::Request&, httplib::Response& res) { ++requests, res.status = 500; });
        port = server.bind_to_any_port("127.0.0.1");
        serving = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~CountingServer() {
        server.stop();
        serving.join();
    }
    httplib::Server server;
    std::atomic<int> requests{0};
    int port = 0;
    std::thread serving;
};

std::string unpacked(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes(std::istreambuf_iterator<char>(in), {});
    std::uint32_t size = 0;
    for (int i = 0; i < 4; ++i)
        size |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[8 + i])) << (8 * i);
    std::string plain(size, '\0');
    uLongf got = size;
    uncompress(reinterpret_cast<Bytef*>(plain.data()), &got,
               reinterpret_cast<const Bytef*>(bytes.data() + 16), static_cast<uLong>(bytes.size() - 16));
    return plain;
}

} // namespace

// A board is final for the process: once it is up, the back key, Pause, a pad's Start, R (with
// the developer keys on), taps, swipes and held keys change nothing. A run to 60 s with all of
// them stands where a run to just after the board stood.
TEST_F(PlayTimeRun, ABoardHoldsWhateverThePlayerPresses) {
    struct Case {
        const char* what;
        const char* clock;
        float played; // today, before the run
        const char* board;
    };
    const Case cases[] = {
        {"half a minute of the day left", "2026-03-03 10:00:00", 5370, kOverTimeTitle},
        {"half a minute to the curfew", "2026-03-03 21:59:30", 600, kCurfewTitle},
    };
    const std::string presses = "32 key Escape\n34 key Pause\n35 key Pause\n36 key PadStart\n38 key R\n"
                                "39 key Space\n40 tap 640 360\n41 swipe 640 200 640 500 0.15\n42 hold S 1\n"
                                "44 key R\n46 key Escape\n47 key Escape\n";
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        auto runTo = [&](const char* seconds, const std::string& script, const std::string& report) {
            fresh();
            returningMinor("2026/3/3", k.played);
            // With the developer keys on: R reloads the scene there, and still lifts nothing.
            return play(common(k.clock) + " --dev --scene GamePlay --seconds " + seconds, script, report);
        };
        const nlohmann::json before = runTo("29", ride90(), "before.json");
        EXPECT_EQ(before["timeScale"], 1) << "the minor rides on";
        EXPECT_GT(before["stats"]["distance"].get<double>(), 20);
        EXPECT_EQ(before["texts"].count(k.board), 0u);

        const nlohmann::json at = runTo("31", ride90(), "at.json");
        const double reported = recordSeconds();
        const nlohmann::json later = runTo("60", ride90() + presses, "later.json");
        for (const nlohmann::json* r : {&at, &later}) {
            EXPECT_EQ((*r)["timeScale"], 0);
            EXPECT_EQ((*r)["scene"], "GamePlay");
            EXPECT_TRUE((*r)["texts"].contains(k.board));
            for (const auto& o : (*r)["objects"])
                EXPECT_NE(o["path"], "Ingame_UI/ResumeMenu") << "no pause menu behind it";
        }
        EXPECT_EQ(later["gameTime"], at["gameTime"]);
        EXPECT_EQ(later["prefs"]["PlayTime"], at["prefs"]["PlayTime"]) << "the play time no longer grows";
        EXPECT_EQ(later["prefs"]["times"], at["prefs"]["times"]);
        EXPECT_EQ(later["stats"], at["stats"]) << "no jump, no distance";
        ASSERT_TRUE(rider(at) && rider(later));
        EXPECT_EQ((*rider(later))["position"], (*rider(at))["position"]) << "the ride does not move";
        EXPECT_NEAR(reported, at["prefs"]["PlayTime"]["value"].get<double>(), 0.05) << "reported as it came";
    }
}

// The play-time objects act from the first frame of any start: a minor at 23:00 meets the curfew
// board in the home scene and in the ride, an adult rides.
TEST_F(PlayTimeRun, AStoredMinorsLimitsApplyWhateverSceneTheProcessStartsIn) {
    struct Case {
        const char* scene;
        const char* clock;
        int underAge;
        float played;
        const char* board; // nullptr: none
    };
    const Case cases[] = {
        {"GamePlay", "2026-03-03 23:00:00", 2, 0, kCurfewTitle},
        {"MainMenu", "2026-03-03 23:00:00", 2, 0, kCurfewTitle},
        {"MainMenu", "2026-03-04 07:30:00", 2, 0, kCurfewTitle},
        {"MainMenu", "2026-03-03 10:00:00", 2, 5400, kOverTimeTitle},
        {"GamePlay", "2026-03-03 23:00:00", 1, 0, nullptr},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.scene) + " " + k.clock + " UnderAge " + std::to_string(k.underAge));
        fresh();
        returningMinor("2026/3/3", k.played);
        pref("UnderAge", "int", std::to_string(k.underAge));
        const nlohmann::json r = play(common(k.clock) + " --scene " + k.scene + " --seconds 0.05");
        EXPECT_EQ(r["frames"], 3);
        EXPECT_EQ(r["texts"].contains(kCurfewTitle), k.board == kCurfewTitle);
        EXPECT_EQ(r["texts"].contains(kOverTimeTitle), k.board == kOverTimeTitle);
        EXPECT_EQ(r["timeScale"], k.board ? 0 : 1);
        EXPECT_FALSE(r["hostCalls"].empty()) << "the play timer calls \"xuanze\"";
    }
}

// A kept ride of a session from the verification scene (typing, the check, the record, the menus,
// then the ride) holds neither the number nor the name, packed or unpacked; its playback asks no
// service and reports what the ride reported.
TEST_F(PlayTimeRun, AKeptRideHoldsNoIdentityAndItsPlaybackSendsNothing) {
    const std::string name = "李 四";
    const std::string script = "3.5 text NameField " + name + "\n3.8 text IdField " + std::string(kMinorId) +
                               "\n4.2 button Confirm\n12 button Play\n13 button Select\n14 button Level1\n"
                               "15 button TouchMode\n17 tap 640 360\n17.6 tap 640 360\n18.2 tap 640 360\n"
                               "18.8 tap 640 360\n19.4 tap 640 360\n20.0 tap 640 360\n20.6 tap 640 360\n";
    const nlohmann::json live = play(common("2026-03-03 10:00:00") + " --seconds 30", script, "live.json");
    ASSERT_EQ(live["scene"], "GamePlay");
    ASSERT_GT(live["stats"]["distance"].get<double>(), 1);
    const double recorded = recordSeconds();
    EXPECT_GT(recorded, 15) << "the live ride reported its play";

    const fs::path kept = store() + "-replays/ride-1.fwr";
    for (const fs::path& file : {kept, fs::path(store() + "-replays/best.fwr")}) {
        SCOPED_TRACE(file.filename().string());
        std::ifstream in(file, std::ios::binary);
        const std::string packed(std::istreambuf_iterator<char>(in), {});
        const std::string plain = unpacked(file);
        ASSERT_GT(plain.size(), 1000u);
        for (const std::string& identity :
             {std::string(kMinorId), name, std::string("李"), fw::formEscape(name)}) {
            EXPECT_EQ(packed.find(identity), std::string::npos) << identity;
            EXPECT_EQ(plain.find(identity), std::string::npos) << identity;
        }
    }

    CountingServer counter;
    std::string out;
    ASSERT_EQ(run("--headless --assets " + std::string(kAssets) + " --prefs " +
                      (dir.path / "other.db").string() +
                      " --services http://127.0.0.1:" + std::to_string(counter.port) + " --replay " +
                      kept.string() + " --report " + (dir.path / "again.json").string(),
                  &out),
              0)
        << out;
    std::ifstream again(dir.path / "again.json");
    const nlohmann::json played = nlohmann::json::parse(again, nullptr, false);
    EXPECT_EQ(counter.requests, 0) << "a playback asks no service";
    EXPECT_EQ(recordSeconds(), recorded) << "and writes no record";
    // The ride is kept from the ride scene's start: the session's form and menus are not in it,
    // and the host calls it made before the ride are not played again.
    EXPECT_EQ(fw::loadReplay(kept).scene, "GamePlay");
    EXPECT_LT(fw::loadReplay(kept).frames.size(), live["frames"].get<std::size_t>() / 2);
    const nlohmann::json& calls = live["hostCalls"];
    ASSERT_LE(played["hostCalls"].size(), calls.size());
    const nlohmann::json rideCalls(calls.end() - static_cast<std::ptrdiff_t>(played["hostCalls"].size()),
                                   calls.end());
    EXPECT_EQ(played["hostCalls"], rideCalls);
    nlohmann::json expected = live;
    expected["hostCalls"] = rideCalls;
    EXPECT_EQ(played, expected) << "differs: "
                                << nlohmann::json::diff(expected, played).dump().substr(0, 600);
}

// What was played reaches the record when play ends, however short the session; a kill loses at
// most one report interval.
TEST_F(PlayTimeRun, WhatWasPlayedReachesTheRecordWhenPlayEnds) {
    returningMinor("2026/3/3", 100);
    const nlohmann::json r = play(common("2026-03-03 10:00:00") + " --scene MainMenu --seconds 30");
    EXPECT_NEAR(r["prefs"]["PlayTime"]["value"].get<double>(), 130, 0.1);
    EXPECT_NEAR(recordSeconds(), r["prefs"]["PlayTime"]["value"].get<double>(), 0.05) << "a 30 s session";

    for (int signal : {SIGTERM, SIGKILL}) {
        SCOPED_TRACE(signal == SIGTERM ? "SIGTERM" : "SIGKILL");
        fresh();
        returningMinor("2026/3/3", 0);
        const pid_t pid = fork();
        if (pid == 0) {
            const std::string cmd = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy exec " +
                                    std::string(FREEWHEEL_BINARY) + " " + common("2026-03-03 10:00:00") +
                                    " --scene MainMenu --seconds 4000 >/dev/null 2>&1";
            execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        // Headless frames take no real time: the record moves on every 60 s of play.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (recordSeconds() < 180 && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        kill(pid, signal);
        int status = 0;
        waitpid(pid, &status, 0);
        std::string out;
        ASSERT_EQ(run("prefs get PlayTime --prefs " + store(), &out), 0) << out;
        const double played = std::stod(out);
        ASSERT_GE(played, 180) << "the run got far enough";
        if (signal == SIGTERM) {
            EXPECT_NEAR(recordSeconds(), played, 0.05) << "the last report goes out as the program ends";
        } else {
            EXPECT_LE(played - recordSeconds(), 60.1) << "a kill loses one report interval at most";
        }
    }
}

// At 22:00 the curfew board says why before play ends: the host's end comes when the player
// leaves the board, or after a while. At 21:58 the tip says two minutes, not ninety.
TEST_F(PlayTimeRun, TheNightComesWithTheCurfewBoardBeforePlayEnds) {
    returningMinor("2026/3/3", 600);
    const std::string args = common("2026-03-03 21:59:20") + " --scene MainMenu";
    const nlohmann::json up = play(args + " --seconds 50");
    EXPECT_EQ(up["frames"], 3000) << "the window stays while the board is up";
    EXPECT_EQ(up["texts"].value(kCurfewTitle, ""), "当前为禁止游戏时段");
    EXPECT_TRUE(up["texts"].value("TimerManager/CurfewBoard/CurfewText", "").find("每日22时至次日8时") !=
                std::string::npos);
    EXPECT_EQ(hostMethods(up), std::vector<std::string>{"quitGame5"}) << "asked once";

    const nlohmann::json waited = play(args + " --seconds 120");
    const double endedAt = waited["unscaledTime"].get<double>();
    EXPECT_GT(endedAt, 40 + DesktopHost::kBoardSeconds - 1) << "play ends after the board has stood a while";
    EXPECT_LT(endedAt, 41 + DesktopHost::kBoardSeconds);

    const nlohmann::json left =
        play(args + " --seconds 120", "45 button TimerManager/CurfewBoard/ExitButton\n");
    EXPECT_NEAR(left["unscaledTime"].get<double>(), 45, 0.1) << "or when the player leaves the board";
}

// The guest lock of the play timer fires on the desktop: a guest who was cut off 14 days ago is
// locked out on the first frame of a new date, with the board that says so; after 15 days play
// goes on.
TEST_F(PlayTimeRun, TheGuestLockHoldsFourteenDays) {
    for (auto [setTime, locked] :
         {std::pair{"2026/3/6 9:00:00", true}, std::pair{"2026/3/5 9:00:00", false}}) {
        SCOPED_TRACE(setTime);
        fresh();
        pref("SetTime", "string", setTime);
        for (auto [key, value] : {std::pair{"year", "2026"}, std::pair{"month", "3"}, std::pair{"day", "19"}})
            pref(key, "int", value);
        const nlohmann::json r = play(common("2026-03-20 10:00:00") + " --scene MainMenu --seconds 1");
        EXPECT_EQ(hostMethods(r),
                  locked ? std::vector<std::string>{"quitGame3"} : std::vector<std::string>{});
        EXPECT_EQ(r["texts"].value("TimerManager/GuestLockBoard/Title", ""), locked ? "游客体验已结束" : "");
        EXPECT_EQ(r["timeScale"], locked ? 0 : 1);
    }
}

// A guest's end of play says why, in a guest's words (no minor's account is named), before play
// ends; each board opens with its exit button selected, so that Enter (a pad's A) leaves at once.
// A verified minor at night gets the minor's board.
TEST_F(PlayTimeRun, AGuestsEndOfPlayComesWithAGuestsBoardThatEnterLeaves) {
    struct Case {
        const char* what;
        const char* clock;
        int underAge;
        float played; // today's guest time before the run
        const char* board;
        const char* says;
    };
    const Case cases[] = {
        {"a guest at night", "2026-03-03 23:00:00", 0, 0, "GuestCurfewBoard", "每日22时至次日8时"},
        {"a guest's trial hour", "2026-03-03 10:00:00", 0, 3598, "GuestTrialBoard", "游客只能体验1小时"},
        {"a minor at night", "2026-03-03 23:00:00", 2, 0, "CurfewBoard", "不能为未成年人提供游戏服务"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        fresh();
        if (k.underAge == 2) returningMinor("2026/3/3", 0);
        for (auto [key, value] : {std::pair{"year", "2026"}, std::pair{"month", "3"}, std::pair{"day", "3"}})
            pref(key, "int", value);
        pref("times", "float", std::to_string(k.played));
        const std::string board = std::string("TimerManager/") + k.board;
        const std::string args = common(k.clock) + " --scene MainMenu --seconds 20";
        const nlohmann::json up = play(args, "", "up.json");
        const std::string says =
            up["texts"].value(board + "/" + (k.underAge == 2 ? "CurfewText" : "GuestText"), "");
        EXPECT_NE(says.find(k.says), std::string::npos) << says;
        EXPECT_EQ(says.find("未成年人账号") == std::string::npos, k.underAge == 0) << says;
        EXPECT_EQ(up["timeScale"], 0);
        EXPECT_EQ(up["frames"], 1200) << "the board stands until it is left";

        for (const char* press : {"key Enter", "key PadA\n5 key Enter"}) {
            SCOPED_TRACE(press);
            const nlohmann::json left = play(args, std::string("5 ") + press + "\n", "left.json");
            EXPECT_NEAR(left["unscaledTime"].get<double>(), 5, 0.1) << "Enter leaves the board";
        }
    }
}

// A ride stopped by a board from its first frame shows its start at rest behind the board: the
// rider on the track, the camera behind him, not the drop from above the track.
TEST_F(PlayTimeRun, ARideStoppedFromItsFirstFrameShowsItsStartAtRest) {
    returningMinor("2026/3/3", 0);
    const nlohmann::json r = play(common("2026-03-03 23:00:00") + " --scene GamePlay --seconds 1");
    ASSERT_TRUE(r["texts"].contains(kCurfewTitle));
    const nlohmann::json* who = rider(r);
    ASSERT_TRUE(who);
    EXPECT_NEAR((*who)["position"][1].get<double>(), 0, 0.1) << "on the track";
    for (const auto& o : r["objects"])
        if (o["path"] == "CameraRig/Main Camera") {
            EXPECT_NEAR(o["position"][1].get<double>() - (*who)["position"][1].get<double>(), 2.4, 0.05);
        }
}

// The play-time pop-ups (the time-keeper's 30-minute tip, the play timer's reminder box) are the
// top ones: the back key closes them and goes no further, neither pausing the ride nor asking the
// exit question in the home scene.
TEST_F(PlayTimeRun, TheBackKeyClosesAPlayTimePopUpFirst) {
    struct Case {
        const char* popUp;
        const char* shows; // a text of it
        float played;      // the time-keeper's count today
        float timer;       // the play timer's count today
    };
    const Case cases[] = {
        {"TimerManager/TimeTip", "TimerManager/TimeTip/TipLabel", 1798, 600},
        {"jishiqi/tishiKuang", "jishiqi/tishiKuang/tishiText2", 600, 1798},
    };
    for (const Case& k : cases)
        for (const char* scene : {"MainMenu", "GamePlay"}) {
            SCOPED_TRACE(std::string(k.popUp) + " in " + scene);
            // Each run starts from the same store: a run moves the counts past the pop-up's moment.
            auto play = [&](const std::string& args, const std::string& script, const std::string& report) {
                fresh();
                returningMinor("2026/3/3", k.played);
                pref("AlreadyShownCount", "int", "4");
                for (auto [key, value] :
                     {std::pair{"year", "2026"}, std::pair{"month", "3"}, std::pair{"day", "3"}})
                    pref(key, "int", value);
                pref("times", "float", std::to_string(k.timer));
                return PlayTimeRun::play(args, script, report);
            };
            const std::string args = common("2026-03-03 10:00:00") + " --scene " + scene;
            const nlohmann::json up = play(args + " --seconds 2.9", "0.5 key Space\n", "up.json");
            ASSERT_TRUE(up["texts"].contains(k.shows)) << "up at 1800 s";
            const nlohmann::json closed =
                play(args + " --seconds 3.5", "0.5 key Space\n3 key Escape\n", "closed.json");
            for (const auto& o : closed["objects"])
                for (const char* gone : {k.popUp, "Ingame_UI/ResumeMenu", "MenuCanvas/ExitMenu"})
                    EXPECT_NE(o["path"], gone);
            EXPECT_EQ(closed["timeScale"], 1);
        }
}

// A minor who watches a kept ride from the home scene's list: the watching is no play (the play
// time stands while the ride is shown) and the ride shown sends nothing to the services.
TEST_F(PlayTimeRun, WatchingAKeptRideIsNoPlayTime) {
    returningMinor("2026/3/3", 100);
    play(common("2026-03-03 10:00:00") + " --scene GamePlay --seconds 20", ride90());
    ASSERT_TRUE(fs::exists(store() + "-replays/ride-1.fwr"));
    const fs::path kept = dir.path / "kept";
    fs::copy(store() + "-replays", kept);
    std::vector<double> played, recorded;
    for (bool watch : {false, true}) {
        SCOPED_TRACE(watch ? "watched" : "not watched");
        fresh();
        returningMinor("2026/3/3", 100);
        fs::copy(kept, store() + "-replays");
        const nlohmann::json r = play(common("2026-03-03 10:00:00") + " --scene MainMenu --seconds 8",
                                      std::string("1 button Settings\n2 button Replays\n") +
                                          (watch ? "3 button ReplayPlay0\n" : ""));
        ASSERT_TRUE(r.is_object());
        EXPECT_EQ(r["texts"].value("MenuCanvas/ReplaysMenu/ReplaysMessage", ""), "");
        played.push_back(r["prefs"]["PlayTime"]["value"].get<double>());
        recorded.push_back(recordSeconds());
    }
    EXPECT_NEAR(played[0], 108, 0.5) << "eight seconds of play";
    EXPECT_EQ(played[1], played[0]);
    EXPECT_EQ(recorded[1], recorded[0]);
}
