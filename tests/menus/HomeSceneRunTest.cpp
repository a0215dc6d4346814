// The home scene end to end, through the program with the game's own assets: into a ride with
// scripted button presses, the same with keys alone, and back out through the exit panel.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

class HomeSceneRun : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/freewheel-home-run-XXXXXX";
        dir = mkdtemp(tmpl);
    }
    void TearDown() override { fs::remove_all(dir); }

    int run(const std::string& args) {
        const std::string cmd = std::string("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ") + FREEWHEEL_BINARY +
                                " " + args + " --prefs " + (dir / "p.db").string() + " > " + (dir / "out.txt").string() +
                                " 2>&1";
        const int status = std::system(cmd.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    void setPref(const std::string& key, int value) {
        ASSERT_EQ(run("prefs set " + key + " int " + std::to_string(value)), 0);
    }
    nlohmann::json ride(const std::string& script, double seconds, int& exitCode) {
        exitCode = run("--headless --assets " + std::string(FREEWHEEL_ASSETS) + " --scene MainMenu --seed 1 --seconds " +
                       std::to_string(seconds) + " --input " + kScripts + script + " --report " + (dir / "r.json").string());
        return nlohmann::json::parse(std::ifstream(dir / "r.json"));
    }
    static int pref(const nlohmann::json& report, const char* key) { return report["prefs"][key]["value"].get<int>(); }
    static bool riderInScene(const nlohmann::json& report, const std::string& rider) {
        for (const auto& o : report["objects"])
            if (o["path"] == rider && o["tag"] == "Player") return true;
        return false;
    }
    void expectBoughtAndRiding(const nlohmann::json& r) {
        EXPECT_EQ(r["scene"], "GamePlay");
        EXPECT_TRUE(riderInScene(r, "Rider1"));
        EXPECT_FALSE(riderInScene(r, "Rider0"));
        EXPECT_EQ(pref(r, "PlayerIndex"), 1);
        EXPECT_EQ(pref(r, "Player_Pucharse_status_of_1"), 1);
        EXPECT_EQ(pref(r, "Level"), 1);
        EXPECT_EQ(pref(r, "Controller"), 1);
        EXPECT_EQ(pref(r, "TotalCurrency"), 1000 - 800);
        EXPECT_GT(r["stats"]["distance"].get<double>(), 0.5) << "the rider rides";
    }

    static constexpr const char* kScripts = FREEWHEEL_ASSETS "/../tests/menus/scripts/";
    fs::path dir;
};

TEST_F(HomeSceneRun, ScriptedPressesBuyRiderOnePickLevelTwoAndTouchAndRide) {
    setPref("TotalCurrency", 1000);
    int code = -1;
    const nlohmann::json r = ride("buy_and_ride.txt", 16, code);
    ASSERT_EQ(code, 0);
    expectBoughtAndRiding(r);
}

TEST_F(HomeSceneRun, KeysAloneLeadTheSameWayIntoTheRide) {
    setPref("TotalCurrency", 1000);
    setPref("AlreadyShownCount", 4);   // a returning player: the ride starts on a key, not a tap
    int code = -1;
    const nlohmann::json r = ride("keyboard_ride.txt", 22, code);
    ASSERT_EQ(code, 0);
    expectBoughtAndRiding(r);
}

// Both offers ask the desktop host for the stand-in video; the host reports it watched through
// the offer's entry point, and the reward lands: coins in the wallet, the next grid level opened.
TEST_F(HomeSceneRun, TheVideoOffersPayTheirRewardsThroughTheHost) {
    struct Case {
        const char* script;
        const char* key;
        int value;
    };
    for (const Case& c : {Case{"free_coins.txt", "TotalCurrency", 500}, Case{"video_unlock.txt", "Level_2", 3}}) {
        for (const char* f : {"p.db", "p.db-wal", "p.db-shm"}) fs::remove(dir / f);
        int code = -1;
        const nlohmann::json r = ride(c.script, 10, code);
        ASSERT_EQ(code, 0) << c.script;
        EXPECT_EQ(pref(r, c.key), c.value) << c.script;
    }
}

/// Whether the panel rests on screen (its centre inside the 1280x720 screen) or slid away.
bool onScreen(const nlohmann::json& report, const std::string& panel) {
    for (const auto& o : report["objects"])
        if (o["path"] == "MenuCanvas/" + panel) {
            const double x = o["position"][0], y = o["position"][1];
            return x >= 0 && x <= 1280 && y >= 0 && y <= 720;
        }
    ADD_FAILURE() << panel << " is not in the scene";
    return false;
}

TEST_F(HomeSceneRun, TheBackKeyWalksHomeAndTheExitPanelQuitsWithCodeZero) {
    int code = -1;
    const nlohmann::json home = ride("walk_back_and_exit.txt", 4.8, code);   // after the second Escape
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(onScreen(home, "MainMenuPanel"));
    for (const char* away : {"PlayerSelection", "LevelSelection"}) EXPECT_FALSE(onScreen(home, away)) << away;

    const nlohmann::json r = ride("walk_back_and_exit.txt", 30, code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(r["scene"], "MainMenu");
    EXPECT_LT(r["frames"].get<int>(), 30 * 60) << "the run ended on Yes, not on its time limit";
    EXPECT_TRUE(onScreen(r, "ExitMenu"));
    EXPECT_FALSE(onScreen(r, "MainMenuPanel"));
}

// A selection whose menu slid away is dropped: Enter never presses a button out of sight (it would
// toggle the menu it came from back in).
TEST_F(HomeSceneRun, EnterPressesNoButtonThatSlidOutOfSight) {
    int code = -1;
    const nlohmann::json r = ride("enter_twice.txt", 4.5, code);
    ASSERT_EQ(code, 0);
    EXPECT_TRUE(onScreen(r, "PlayerSelection"));
    EXPECT_FALSE(onScreen(r, "MainMenuPanel"));
}

TEST_F(HomeSceneRun, TheBackKeyClosesTheLevelGridAndItsPopUpFirst) {
    auto shown = [](const nlohmann::json& r, const std::string& path) {
        for (const auto& o : r["objects"])
            if (o["path"] == path) return true;
        return false;
    };
    int code = -1;
    const nlohmann::json popUp = ride("back_from_grid.txt", 5.5, code);
    ASSERT_EQ(code, 0);
    EXPECT_FALSE(shown(popUp, "MenuCanvas/VideoUnlock"));
    EXPECT_TRUE(shown(popUp, "MenuCanvas/LevelGrid")) << "the first back closes the pop-up only";

    const nlohmann::json grid = ride("back_from_grid.txt", 7.5, code);
    ASSERT_EQ(code, 0);
    EXPECT_FALSE(shown(grid, "MenuCanvas/LevelGrid"));
    EXPECT_TRUE(shown(grid, "MenuCanvas/LevelSelection"));
    EXPECT_TRUE(onScreen(grid, "LevelSelection")) << "the menus stayed where they were";
}

} // namespace
