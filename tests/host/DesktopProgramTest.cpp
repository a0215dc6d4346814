// The program with the game's hooks: scripted host lines reach the entry points, the host
// records the game's calls in order.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>

#include <nlohmann/json.hpp>

using ::testing::Contains;

namespace {

namespace fs = std::filesystem;

// Runs the program through the shell with no real screen or sound device, and appends its output
// and errors together to `output`. The shell splits `args` at spaces. Returns the exit code, or -1
// if the program did not exit by itself, as after a signal.
int run(const std::string& args, std::string& output) {
    const std::string cmd = std::string("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ") +
                            FREEWHEEL_BINARY + " " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    std::array<char, 4096> buf{};
    // Reading goes on until fread returns 0 at the end of the output. Only then is the pipe
    // closed, so the program is never stopped by a full or broken pipe.
    while (std::size_t n = fread(buf.data(), 1, buf.size(), p))
        output.append(buf.data(), n);
    const int status = pclose(p);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class DesktopProgramTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp writes the unique name over the six X's, so this has to be a writable array and
        // not a pointer to a literal.
        char tmpl[] = "/tmp/freewheel-host-XXXXXX";
        dir = mkdtemp(tmpl);
        fs::create_directories(dir / "assets/scenes");
        write("assets/build.json", R"({"scenes": ["Hosted"]})");
        write("assets/scenes/Hosted.json", R"({"objects": [
            {"name": "Sorvo", "components": [{"type": "Sorvo"}, {"type": "Sorvosu"}]},
            {"name": "Button", "components": [{"type": "ToviButton", "canVibrate": true}]}]})");
    }
    void TearDown() override { fs::remove_all(dir); }
    void write(const std::string& rel, const std::string& text) { std::ofstream(dir / rel) << text; }
    // Writes the script, runs the program on the Hosted scene and reads back its JSON report. The
    // exit code goes out through `code`. The check is an EXPECT because gtest's ASSERT macros
    // cannot be used in a function that returns a value; on failure it prints the program's
    // output.
    nlohmann::json report(const std::string& script, double seconds, int& code) {
        write("input.txt", script);
        std::string out;
        code = run("--headless --assets " + (dir / "assets").string() + " --prefs " +
                       (dir / "p.db").string() + " --scene Hosted --seconds " + std::to_string(seconds) +
                       " --input " + (dir / "input.txt").string() + " --report " + (dir / "r.json").string(),
                   out);
        EXPECT_TRUE(fs::exists(dir / "r.json")) << out;
        return nlohmann::json::parse(std::ifstream(dir / "r.json"));
    }
    fs::path dir;
};

TEST_F(DesktopProgramTest, ScriptedHostLinesCallEntryPointsAndTheHostRecordsTheGamesCalls) {
    int code = 0;
    // A script line is a time in seconds, the word host, an object and a method. The last one
    // falls at 0.4, well before the run ends at 1 second.
    auto r = report("0.1 host Sorvo AddCoinSV\n"
                    "0.2 host Sorvo chaping\n"
                    "0.3 host Button ButtonAction\n"
                    "0.4 host Nobody AddCoinSV\n",
                    1, code);
    EXPECT_EQ(code, 0);
    // Exactly 500 also shows that the fourth line, sent to Nobody, granted nothing.
    EXPECT_EQ(r["prefs"]["TotalCurrency"]["value"], 500);
    // Compared as a whole, so order and extra calls count too. AddCoinSV leaves no entry, as it is
    // a call into the game and not out of it. ButtonAction leaves two: the vibrator is fetched,
    // then told to vibrate with its number passed as the text "5".
    const nlohmann::json expected = nlohmann::json::array({
        {{"method", "chaping"}, {"args", nlohmann::json::array()}},
        {{"method", "getSystemService"}, {"args", {"vibrator"}}},
        {{"method", "vibrate"}, {"args", {"5"}}},
    });
    EXPECT_EQ(r["hostCalls"], expected);
    EXPECT_THAT(r["log"], Contains("Host calls Sorvo.AddCoinSV"));
    EXPECT_THAT(r["log"], Contains("Host call Nobody.AddCoinSV: no active object named Nobody"));
}

} // namespace
