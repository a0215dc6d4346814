// The home scene end to end, through the program with the game's own assets: into a ride with
// scripted button presses, the same with keys alone, and back out through the exit panel.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <sys/wait.h>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

// Every test gets a fresh temporary folder that holds the preference database, the captured output
// and the report. The program runs as a separate process each time, so p.db is the one thing that
// carries state from one run to the next within a test.
class HomeSceneRun : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp writes the unique ending over the X's in place, so the template must be a
        // writable array and not a string literal. The path copies the text, so dir stays good
        // after tmpl goes.
        char tmpl[] = "/tmp/freewheel-home-run-XXXXXX";
        dir = mkdtemp(tmpl);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs the program through the shell with SDL's offscreen and dummy drivers, so it needs
    // neither display nor sound card. The shell splits args at spaces, which lets one string carry
    // several options. out.txt is overwritten by each run and holds both output streams.
    int run(const std::string& args) {
        const std::string cmd = std::string("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ") +
                                FREEWHEEL_BINARY + " " + args + " --prefs " + (dir / "p.db").string() +
                                " > " + (dir / "out.txt").string() + " 2>&1";
        const int status = std::system(cmd.c_str());
        // std::system returns a wait status, not an exit code, so it has to be unpacked. A shell
        // that did not exit normally gives -1, which no real exit code (0 to 255) can equal.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // Stores the value through the program's own prefs command, into the same p.db that ride()
    // uses, so it must come before the ride that reads it. ASSERT_EQ returns from this helper
    // alone: the test goes on after a failure here.
    void setPref(const std::string& key, int value) {
        ASSERT_EQ(run("prefs set " + key + " int " + std::to_string(value)), 0);
    }
    // Plays a script from kScripts for the given time and returns the parsed report. exitCode is
    // set before the parsing, and the caller has to check it. A missing or broken report makes
    // parse throw, which gtest counts as a failure.
    nlohmann::json ride(const std::string& script, double seconds, int& exitCode) {
        exitCode = run("--headless --assets " + std::string(FREEWHEEL_ASSETS) +
                       " --scene MainMenu --seed 1 --seconds " + std::to_string(seconds) + " --input " +
                       kScripts + script + " --report " + (dir / "r.json").string());
        return nlohmann::json::parse(std::ifstream(dir / "r.json"));
    }
    // For keys the run is known to have stored: indexing a const json with an absent key is
    // undefined, so a key that may be missing goes through prefOr().
    static int pref(const nlohmann::json& report, const char* key) {
        return report["prefs"][key]["value"].get<int>();
    }
    // A key that was never written reads as def. A refused reward therefore shows as 0, whether
    // the program stored a 0 or nothing.
    static int prefOr(const nlohmann::json& report, const char* key, int def = 0) {
        return report["prefs"].contains(key) ? pref(report, key) : def;
    }
    // Being listed in the report under this exact path is the whole test; position is not looked
    // at, so a menu that slid away still counts as long as it is listed. onScreen() tells those
    // apart.
    static bool active(const nlohmann::json& report, const std::string& path) {
        for (const auto& o : report["objects"])
            if (o["path"] == path) return true;
        return false;
    }
    // The path must equal the rider's bare name, so a rider nested below another object does not
    // match, nor does an object of that name without the Player tag.
    static bool riderInScene(const nlohmann::json& report, const std::string& rider) {
        for (const auto& o : report["objects"])
            if (o["path"] == rider && o["tag"] == "Player") return true;
        return false;
    }
    // The end state shared by the button run and the key run. The rider costs 800 of the 1000
    // coins, leaving 200. Level counts from 0, so 1 is the second level, and Controller 1 is
    // touch.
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

    // Joined by the compiler from adjacent literals, so FREEWHEEL_ASSETS must itself expand to a
    // string literal.
    static constexpr const char* kScripts = FREEWHEEL_ASSETS "/../tests/menus/scripts/";
    fs::path dir;
};

// The coins go in first, since the script's purchase needs 800 of them; a run without them could
// not end with rider 1 owned.
TEST_F(HomeSceneRun, ScriptedPressesBuyRiderOnePickLevelTwoAndTouchAndRide) {
    setPref("TotalCurrency", 1000);
    int code = -1;
    const nlohmann::json r = ride("buy_and_ride.txt", 16, code);
    ASSERT_EQ(code, 0);
    expectBoughtAndRiding(r);
}

TEST_F(HomeSceneRun, KeysAloneLeadTheSameWayIntoTheRide) {
    setPref("TotalCurrency", 1000);
    setPref("AlreadyShownCount", 4); // a returning player: the ride starts on a key, not a tap
    int code = -1;
    const nlohmann::json r = ride("keyboard_ride.txt", 22, code);
    ASSERT_EQ(code, 0);
    expectBoughtAndRiding(r);
}

/// Whether the panel rests on screen (its centre inside the 1280x720 screen) or slid away.
bool onScreen(const nlohmann::json& report, const std::string& panel) {
    for (const auto& o : report["objects"])
        if (o["path"] == "MenuCanvas/" + panel) {
            // The position is compared directly with screen pixels, edges included: a centre at x
            // = 1280 is still on screen, one at x = 1281 is not.
            const double x = o["position"][0], y = o["position"][1];
            return x >= 0 && x <= 1280 && y >= 0 && y <= 720;
        }
    // A panel missing from the report is a failure of its own. Returning plain false would let an
    // EXPECT_FALSE on a misspelt name pass.
    ADD_FAILURE() << panel << " is not in the scene";
    return false;
}

// Each offer asks the desktop host for the stand-in video and names itself; the host reports it
// watched through that offer's entry point, and only that offer's reward lands, once per video.
// A skipped video (the back key or the skip button) pays nothing and opens nothing, and the back
// key that skips closes the video only.
TEST_F(HomeSceneRun, EachVideoOfferIsPaidOnlyForItsOwnWatchedVideos) {
    struct Case {
        const char* script;
        // Expected values of TotalCurrency and Level_2 at the end. No row expects both, so a
        // reward paid to the wrong offer shows up in the other column.
        int coins, level2;
        const char* stillOpen; // the offer's object, active at the end
    };
    for (const Case& c : {Case{"free_coins.txt", 500, 0, "MenuCanvas/FreeCurrency"},
                          Case{"free_coins_reported_twice.txt", 1000, 0, "MenuCanvas/FreeCurrency"},
                          Case{"free_coins_skipped.txt", 0, 0, "MenuCanvas/FreeCurrency"},
                          Case{"video_unlock.txt", 0, 3, "MenuCanvas/LevelGrid"},
                          Case{"coins_then_unlock.txt", 0, 3, "MenuCanvas/LevelGrid"},
                          Case{"video_unlock_skipped.txt", 0, 0, "MenuCanvas/VideoUnlock"}}) {
        // SQLite keeps its write-ahead log and shared memory in the -wal and -shm files, so they
        // have to go together with the database. fs::remove merely returns false for a file that
        // is not there, as on the first pass.
        for (const char* f : {"p.db", "p.db-wal", "p.db-shm"})
            fs::remove(dir / f);
        int code = -1;
        const nlohmann::json r = ride(c.script, 13, code);
        ASSERT_EQ(code, 0) << c.script;
        EXPECT_EQ(prefOr(r, "TotalCurrency"), c.coins) << c.script;
        EXPECT_EQ(prefOr(r, "Level_2"), c.level2) << c.script;
        EXPECT_TRUE(active(r, c.stillOpen)) << c.script;
        // With a std::string on one side this compares the text; two plain const char pointers
        // would compare addresses.
        if (c.stillOpen == std::string("MenuCanvas/FreeCurrency")) {
            EXPECT_TRUE(onScreen(r, "FreeCurrency"))
                << c.script << ": the back key walked away from the panel";
        }
    }
}

TEST_F(HomeSceneRun, TheBackKeyWalksHomeAndTheExitPanelQuitsWithCodeZero) {
    int code = -1;
    const nlohmann::json home = ride("walk_back_and_exit.txt", 4.8, code); // after the second Escape
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(onScreen(home, "MainMenuPanel"));
    for (const char* away : {"PlayerSelection", "LevelSelection"})
        EXPECT_FALSE(onScreen(home, away)) << away;

    // The same script again, this time with time enough to reach its end.
    const nlohmann::json r = ride("walk_back_and_exit.txt", 30, code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(r["scene"], "MainMenu");
    // 30 s at 60 frames a second make 1800 frames. The exit code cannot show an early end, because
    // the shorter run above, stopped by its time limit, gives 0 as well.
    EXPECT_LT(r["frames"].get<int>(), 30 * 60) << "the run ended on Yes, not on its time limit";
    EXPECT_TRUE(onScreen(r, "ExitMenu"));
    EXPECT_FALSE(onScreen(r, "MainMenuPanel"));
}

TEST_F(HomeSceneRun, TheExitQuestionOpensOnStaying) {
    int code = -1;
    const nlohmann::json r = ride("exit_question_enter.txt", 4, code);
    EXPECT_EQ(code, 0);
    // A full run of 4 s has 240 frames; two are allowed for rounding at the ends, so 238 pass. Had
    // Enter chosen Yes, the count would fall short.
    EXPECT_GE(r["frames"].get<int>(), 4 * 60 - 2) << "Enter quit the game";
    EXPECT_TRUE(onScreen(r, "MainMenuPanel"));
    EXPECT_FALSE(onScreen(r, "ExitMenu"));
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

// The home scene's menus, pop-ups and overlays, and which of them a run ended with on screen.
constexpr const char* kPanels[] = {
    "MainMenuPanel",          "PlayerSelection",   "Store",        "LevelSelection", "ControllerSelection",
    "FreeCurrency",           "CreditMenu",        "SettingsMenu", "ExitMenu",       "PlayerSelectBuy",
    "PlayerSelectInfficient", "InsufficientPopUp", "LevelGrid",    "VideoUnlock"};

// Uses the same bounds as onScreen(), but a panel absent from the report simply does not count as
// up. Comparing the result with a set of one name checks two things at once: that panel is there,
// and no other is.
std::set<std::string> panelsUp(const nlohmann::json& report) {
    std::set<std::string> up;
    for (const auto& o : report["objects"])
        for (const char* panel : kPanels)
            if (o["path"] == std::string("MenuCanvas/") + panel) {
                const double x = o["position"][0], y = o["position"][1];
                if (x >= 0 && x <= 1280 && y >= 0 && y <= 720) up.insert(panel);
            }
    return up;
}

// Checks for presence alone, whatever the position, so the coin display has to leave the report to
// count as hidden.
bool coinsShown(const nlohmann::json& report) {
    for (const auto& o : report["objects"])
        if (o["path"] == "MenuCanvas/TotalCoin") return true;
    return false;
}

// Back goes back one step from everywhere: a pop-up or overlay first, then the menu the player
// came from, on the main menu the exit question (a second back closes it). Each row ends with
// one menu on screen and nothing stacked, and the coin display everywhere but the exit question.
TEST_F(HomeSceneRun, EveryBackPressEndsWithOneMenuOnScreen) {
    struct Row {
        const char* what;
        int coins;
        std::vector<std::string> steps; // one a second from 1 s on
        const char* up;                 // the one panel on screen at the end
    };
    // A name that begins with "..." extends the steps of an earlier row, so the two rows together
    // show the screen before and after the added press.
    const Row rows[] = {
        {"main menu", 0, {"key Escape"}, "ExitMenu"},
        {"main menu, twice", 0, {"key Escape", "key Escape"}, "MainMenuPanel"},
        {"rider selection", 0, {"button Play", "key Escape"}, "MainMenuPanel"},
        {"rider selection, twice", 0, {"button Play", "key Escape", "key Escape"}, "ExitMenu"},
        {"store", 0, {"button Store", "key Escape"}, "MainMenuPanel"},
        {"credits", 0, {"button Credit", "key Escape"}, "MainMenuPanel"},
        {"free coins", 0, {"button FreeCoins", "key Escape"}, "MainMenuPanel"},
        {"settings", 0, {"button Settings", "key Escape"}, "MainMenuPanel"},
        {"store, twice", 0, {"button Store", "key Escape", "key Escape"}, "ExitMenu"},
        {"level selection", 0, {"button Play", "button Select", "key Escape"}, "PlayerSelection"},
        {"level selection, twice",
         0,
         {"button Play", "button Select", "key Escape", "key Escape"},
         "MainMenuPanel"},
        {"control selection",
         0,
         {"button Play", "button Select", "button Level1", "key Escape"},
         "LevelSelection"},
        {"the rider's buy pop-up",
         1000,
         {"button Play", "button Next", "button Select", "key Escape"},
         "PlayerSelection"},
        {"the rider's not-enough-coins pop-up",
         0,
         {"button Play", "button Next", "button Select", "key Escape"},
         "PlayerSelection"},
        {"the store's not-enough-coins pop-up",
         0,
         {"button Store", "button HighJumpBuy", "key Escape"},
         "Store"},
        {"free coins from the not-enough-coins pop-up",
         0,
         {"button Play", "button Next", "button Select", "tap 500 280"},
         "FreeCurrency"},
        {"... and back",
         0,
         {"button Play", "button Next", "button Select", "tap 500 280", "key Escape"},
         "PlayerSelection"},
        {"the exit panel", 0, {"button Exit", "key Escape"}, "MainMenuPanel"},
        {"the exit panel's No", 0, {"button Exit", "button No"}, "MainMenuPanel"},
        {"... and back", 0, {"button Exit", "button No", "key Escape"}, "ExitMenu"},
        {"the level grid", 0, {"button Play", "button Select", "button MoreLevels"}, "LevelGrid"},
        {"... and back",
         0,
         {"button Play", "button Select", "button MoreLevels", "key Escape"},
         "LevelSelection"},
        {"... and its own back button",
         0,
         {"button Play", "button Select", "button MoreLevels", "button CloseGrid"},
         "LevelSelection"},
        {"the video pop-up",
         0,
         {"button Play", "button Select", "button MoreLevels", "button UnlockByVideo", "key Escape"},
         "LevelGrid"},
        {"... twice",
         0,
         {"button Play", "button Select", "button MoreLevels", "button UnlockByVideo", "key Escape",
          "key Escape"},
         "LevelSelection"},
    };
    for (const Row& row : rows) {
        for (const char* f : {"p.db", "p.db-wal", "p.db-shm"})
            fs::remove(dir / f);
        // Written even when it is 0, and after the removal above, which would otherwise delete it
        // again.
        setPref("TotalCurrency", row.coins);
        std::string script;
        // The steps {"button Play", "key Escape"} become the lines "1.0 button Play" and "2.0 key
        // Escape".
        for (std::size_t i = 0; i < row.steps.size(); ++i)
            script += std::to_string(i + 1) + ".0 " + row.steps[i] + "\n";
        // The temporary stream closes at the end of this statement, so the script is fully on disk
        // before the program opens it.
        std::ofstream(dir / "back.txt") << script;
        // The last of n steps comes at n seconds, which leaves 1.6 s for its slide: two steps run
        // for 3.6 s. A shorter tail could catch a panel halfway.
        const double seconds = static_cast<double>(row.steps.size()) + 1.6; // the last slide is over
        // ride() looks for scripts under kScripts, and this one was just written to the temporary
        // folder, so the command is put together here.
        const int code = run("--headless --assets " + std::string(FREEWHEEL_ASSETS) +
                             " --scene MainMenu --seed 1 --seconds " + std::to_string(seconds) + " --input " +
                             (dir / "back.txt").string() + " --report " + (dir / "r.json").string());
        ASSERT_EQ(code, 0) << row.what;
        const nlohmann::json r = nlohmann::json::parse(std::ifstream(dir / "r.json"));
        EXPECT_EQ(panelsUp(r), std::set<std::string>{row.up}) << row.what << "\n" << script;
        // Both sides are booleans: the coins must be missing exactly when the exit question is the
        // expected panel.
        EXPECT_EQ(coinsShown(r), std::string(row.up) != "ExitMenu") << row.what << "\n" << script;
    }
}

TEST_F(HomeSceneRun, TheBackKeyClosesTheLevelGridAndItsPopUpFirst) {
    auto shown = [](const nlohmann::json& r, const std::string& path) {
        for (const auto& o : r["objects"])
            if (o["path"] == path) return true;
        return false;
    };
    int code = -1;
    // One script is played twice from its start and cut off at 5.5 s and then at 7.5 s, which
    // gives a view after the first back press and one after the second.
    const nlohmann::json popUp = ride("back_from_grid.txt", 5.5, code);
    ASSERT_EQ(code, 0);
    EXPECT_FALSE(shown(popUp, "MenuCanvas/VideoUnlock"));
    EXPECT_TRUE(shown(popUp, "MenuCanvas/LevelGrid")) << "the first back closes the pop-up only";

    const nlohmann::json grid = ride("back_from_grid.txt", 7.5, code);
    ASSERT_EQ(code, 0);
    EXPECT_FALSE(shown(grid, "MenuCanvas/LevelGrid"));
    EXPECT_TRUE(shown(grid, "MenuCanvas/LevelSelection"));
    // Being listed would also hold for a menu that had slid away, so the position is checked too.
    EXPECT_TRUE(onScreen(grid, "LevelSelection")) << "the menus stayed where they were";
}

} // namespace
