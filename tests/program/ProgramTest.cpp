// The freewheel program end to end: command line, report, bad scene files, the prefs command.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>

#include <nlohmann/json.hpp>

#include "engine/program/Program.h"
#include "program/ProgramRun.h"

namespace {

using ::testing::HasSubstr;
namespace fs = std::filesystem;

using programtest::run;
using programtest::RunResult;

// Starts the real program in a shell and judges it by exit code, printed output and the JSON
// report it writes. The fixture gives a test its own temporary directory with a small asset tree
// and a preference file, and common() turns these into the options most runs begin with. Runs are
// separate processes, so state passes between them through files in that directory alone. The
// option tests call the parser directly instead, and the last test makes its own directory and
// plays the program's home scene through an input script.
class ProgramTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X letters, so this must be a writable array and
        // not a pointer to a literal.
        char tmpl[] = "/tmp/freewheel-program-XXXXXX";
        dir = mkdtemp(tmpl);
        fs::create_directories(dir / "assets/scenes");
        fs::create_directories(dir / "assets/templates");
        // Small comes first and so has build index 0, which the test that asks for scene 0 relies
        // on. Bad is listed here, but its file is written later by the test that needs it.
        write("assets/build.json", R"({"scenes": ["Small", "Bad"]})");
        write("assets/scenes/Small.json",
              R"({"objects": [{"name": "Root", "tag": "Player", "transform": {"position": [1, 2, 3]},
                               "children": [{"name": "Child"}, {"name": "Off", "active": false}]}]})");
    }
    // GoogleTest calls this even after a failed ASSERT in the test body, so the directory goes
    // away then too.
    void TearDown() override { fs::remove_all(dir); }
    // The temporary stream closes at the end of the statement, so the text is on disk before a run
    // starts. An existing file is replaced, which lets a loop rewrite the same scene.
    void write(const std::string& rel, const std::string& text) { std::ofstream(dir / rel) << text; }
    std::string common() const {
        return "--headless --assets " + (dir / "assets").string() + " --prefs " + (dir / "p.db").string();
    }
    fs::path dir;
};

TEST_F(ProgramTest, HeadlessRunWritesEveryReportField) {
    RunResult r = run(common() + " --scene Small --seconds 2 --seed 4 --report " + (dir / "r.json").string());
    // Stops the test with the program's output; going on would parse a report that may not exist.
    ASSERT_EQ(r.exitCode, 0) << r.output;
    nlohmann::json j = nlohmann::json::parse(std::ifstream(dir / "r.json"));
    for (const char* key : {"scene", "sceneIndex", "frames", "gameTime", "timeScale", "stats", "prefs", "log",
                            "hostCalls", "objects", "texts"})
        EXPECT_TRUE(j.contains(key)) << key;
    EXPECT_EQ(j["scene"], "Small");
    EXPECT_EQ(j["sceneIndex"], 0);
    // 120 frames for 2 seconds means that a headless frame advances the game by 1/60 second.
    EXPECT_EQ(j["frames"], 120);
    EXPECT_NEAR(j["gameTime"].get<double>(), 2.0, 1e-6);
    for (const char* key : {"coinCount", "distance", "jumpCount"})
        EXPECT_TRUE(j["stats"].contains(key)) << key;
    std::vector<std::string> paths;
    for (const auto& o : j["objects"])
        paths.push_back(o["path"]);
    // The inactive child Off must be absent: the matcher fails on an extra path as well as on a
    // missing one.
    EXPECT_THAT(paths, ::testing::UnorderedElementsAre("Root", "Root/Child"));
    EXPECT_EQ(j["objects"][0]["tag"], "Player");
    EXPECT_EQ(j["objects"][0]["position"], nlohmann::json::array({1.0, 2.0, 3.0}));
}

TEST_F(ProgramTest, SceneByBuildIndexAndTheDefaultStartScene) {
    RunResult r = run(common() + " --scene 0 --seconds 0.1 --report " + (dir / "r.json").string());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(nlohmann::json::parse(std::ifstream(dir / "r.json"))["scene"], "Small");
}

TEST_F(ProgramTest, BadScenesAndOptionsExitNonZeroNamingTheFault) {
    // The mentions are the parts of the message an author needs to find the mistake: the file, the
    // object where there is one, and the fault.
    struct Case {
        const char* scene;
        std::vector<const char*> mentions;
    } cases[] = {
        {R"({"objects": [{"name": "A", "components": [{"type": "NoSuchThing"}]}]})",
         {"Bad.json", "'A'", "NoSuchThing"}},
        {R"({"objects": [{"name": "A", "bogus": 1}]})", {"Bad.json", "'A'", "bogus", "unknown field"}},
        {R"({"objects": [{"name": "A", "template": "Missing"}]})", {"Bad.json", "Missing"}},
        {"not json at all", {"Bad.json", "not valid JSON"}},
    };
    for (const auto& c : cases) {
        write("assets/scenes/Bad.json", c.scene);
        RunResult r = run(common() + " --scene Bad --seconds 1");
        EXPECT_NE(r.exitCode, 0) << c.scene;
        for (const char* m : c.mentions)
            EXPECT_THAT(r.output, HasSubstr(m)) << c.scene;
    }
    // A scene that cannot be found exits with 1, while a command line that cannot be understood
    // exits with 2 and prints the usage.
    EXPECT_EQ(run(common() + " --scene NotThere --seconds 1").exitCode, 1);
    for (const char* bad :
         {"--bogus", "--seconds -1", "--seconds", "--size 12", "--seed x", "--clock 2026-13-01"}) {
        // The bad option goes last, so a lone --seconds has no following word that could pass as
        // its value.
        RunResult r = run(common() + " " + bad);
        EXPECT_EQ(r.exitCode, 2) << bad;
        EXPECT_THAT(r.output, HasSubstr("usage")) << bad;
    }
}

TEST_F(ProgramTest, PrefsCommandEditsTheStoreTheGameReads) {
    // The same file that common() names, so the game run below reads what the prefs commands
    // stored.
    std::string db = " --prefs " + (dir / "p.db").string();
    EXPECT_EQ(run("prefs set TotalCurrency int 250" + db).exitCode, 0);
    EXPECT_EQ(run("prefs set nextLevel string Level_3" + db).exitCode, 0);
    RunResult get = run("prefs get TotalCurrency" + db);
    EXPECT_EQ(get.exitCode, 0);
    EXPECT_THAT(get.output, HasSubstr("250"));
    RunResult r = run(common() + " --scene Small --seconds 0.1 --report " + (dir / "r.json").string());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    auto j = nlohmann::json::parse(std::ifstream(dir / "r.json"));
    EXPECT_EQ(j["prefs"]["TotalCurrency"]["type"], "int");
    EXPECT_EQ(j["prefs"]["TotalCurrency"]["value"], 250);
    EXPECT_EQ(j["prefs"]["nextLevel"]["value"], "Level_3");
    EXPECT_EQ(run("prefs clear" + db).exitCode, 0);
    EXPECT_THAT(run("prefs list" + db).output, ::testing::Not(HasSubstr("TotalCurrency")));
}

TEST_F(ProgramTest, CorruptPreferenceDatabaseDoesNotStopTheGame) {
    // 4096 letters Z are no database. The run must still succeed, and the file must turn up under
    // a name that starts with p.db.corrupt, whatever follows it.
    write("p.db", std::string(4096, 'Z'));
    RunResult r = run(common() + " --scene Small --seconds 0.2 --report " + (dir / "r.json").string());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    bool movedAside = false;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().find("p.db.corrupt") == 0) movedAside = true;
    EXPECT_TRUE(movedAside);
}

TEST(ProgramOptionsTest, ParsesEveryOption) {
    auto o = fw::parseProgramOptions({"--headless", "--scene", "GamePlay", "--seconds", "90", "--seed", "1",
                                      "--size", "640x360", "--clock", "2026-12-22 21:30:00", "--benchmark",
                                      "--quality", "0"});
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.scene, "GamePlay");
    EXPECT_DOUBLE_EQ(*o.seconds, 90.0);
    EXPECT_EQ(*o.seed, 1u);
    EXPECT_EQ(o.width, 640);
    EXPECT_EQ(o.height, 360);
    EXPECT_TRUE(o.benchmark);
    EXPECT_EQ(o.quality, 0);
    // With no option given the level is -1, which is kept apart from the real level 0 parsed
    // above.
    EXPECT_EQ(fw::parseProgramOptions({}).quality, -1) << "the device decides";
}

TEST(ProgramOptionsTest, AQualityLevelIsOneThereIs) {
    // 3 is past the last level, -1 may not be asked for although it is the default, and 1x has
    // text after its number.
    for (const char* bad : {"3", "-1", "one", "", "1x"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(fw::parseProgramOptions({"--quality", bad}), std::invalid_argument);
    }
    EXPECT_THROW(fw::parseProgramOptions({"--quality"}), std::invalid_argument);
}

} // namespace

namespace {

TEST(ShippedScenesTest, TheHomeScenesWayIntoTheRideStartsANewRideAtTheStartOfTheTrack) {
    char tmpl[] = "/tmp/freewheel-home-XXXXXX";
    fs::path dir = mkdtemp(tmpl);
    // Presses one button per second from 1 to 4 seconds; the run of 5 seconds leaves a second
    // after the last press for the ride to load.
    std::ofstream(dir / "script.txt")
        << "1.0 button Play\n2.0 button Select\n3.0 button Level1\n4.0 button TouchMode\n";
    const std::string db = (dir / "p.db").string();
    ASSERT_EQ(run("prefs set x float 625 --prefs " + db).exitCode, 0); // a save point of an earlier ride
    RunResult r = run("--headless --scene MainMenu --seconds 5 --input " + (dir / "script.txt").string() +
                      " --prefs " + db + " --report " + (dir / "r.json").string());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    auto j = nlohmann::json::parse(std::ifstream(dir / "r.json"));
    EXPECT_EQ(j["scene"], "GamePlay");
    // The rider stands near the start, not at x = 625 with no track under it.
    bool riderNearStart = false;
    // The limit of 50 on either side of zero clearly separates a new start from the stored 625.
    for (const auto& o : j["objects"])
        if (o["tag"] == "Player" && std::abs(o["position"][0].get<double>()) < 50) riderNearStart = true;
    EXPECT_TRUE(riderNearStart);
    fs::remove_all(dir);
}

} // namespace
