// The installed game: `cmake --install` into a scratch prefix, then the installed program run
// from outside the source tree with no --assets, as a player starts it from the menu. Also the
// command line's manners, and the desktop files and manual pages that go with the install.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// The program must lie at the top of the build tree, since its folder is what `cmake --install` is
// given.
const fs::path kBuild = fs::path(FREEWHEEL_BINARY).parent_path();
const fs::path kSource = fs::path(FREEWHEEL_ASSETS).parent_path();
constexpr const char* kDesktopId = "net.freewheelgame.Freewheel";

// What a finished command left behind. The code is its exit status, or -1, which no exit status
// can be, when it did not exit normally.
struct Ran {
    int code;
    std::string out; // stdout
    std::string err; // stderr
};

// Reads a whole file unchanged, programs included, hence the binary mode. A file that cannot be
// opened gives an empty string.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs a shell command line with stdout and stderr kept apart.
Ran sh(const std::string& cmd, const fs::path& scratch) {
    // popen hands back one pipe only, so stderr takes the way round by a file in the scratch
    // folder, which must exist by then. Each run overwrites it, so commands must run one after
    // another.
    const fs::path err = scratch / "stderr.txt";
    // The redirection stands at the end and so belongs to the last command of a line: in "cd X &&
    // program" it catches the program's stderr, not that of cd.
    FILE* p = popen((cmd + " 2>'" + err.string() + "'").c_str(), "r");
    std::string out;
    std::array<char, 4096> buf{};
    while (std::size_t n = fread(buf.data(), 1, buf.size(), p))
        out.append(buf.data(), n);
    // Waits for the command to end, so the stderr file is complete when it is read below.
    const int status = pclose(p);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out, slurp(err)};
}

bool have(const char* tool) {
    return std::system(("command -v " + std::string(tool) + " >/dev/null 2>&1").c_str()) == 0;
}

// The options a text names, "--name": a usage's or a manual page's (whose dashes are "\-").
std::set<std::string> optionsIn(std::string text) {
    // Must come before the search: a page's "\-\-seed" holds no "--" until its backslashes are
    // gone.
    text = std::regex_replace(text, std::regex(R"(\\-)"), "-");
    std::set<std::string> names;
    // Takes long options in lower case only: "-h" is passed over, and "--seconds 2" gives
    // "--seconds" because the blank ends the name.
    static const std::regex option(R"(--[a-z][a-z-]*)");
    for (std::sregex_iterator it(text.begin(), text.end(), option), end; it != end; ++it)
        names.insert(it->str());
    return names;
}

// Cuts out the text from the OPTIONS heading to the next one, so that options named elsewhere on
// the page do not count. The second search starts one character on, or it would find the same
// heading again. With no later heading the cut runs to the end of the page; with no OPTIONS
// heading the result is empty.
std::string manOptionsSection(const std::string& page) {
    const std::size_t from = page.find(".SH OPTIONS");
    const std::size_t to = page.find(".SH ", from + 1);
    return from == std::string::npos ? "" : page.substr(from, to - from);
}

// The tests share one installed tree and one scratch folder, so a test that moves or clears
// something there must leave it fit for the others.
class InstallTest : public ::testing::Test {
  protected:
    // One install for the whole suite: it copies every asset.
    static void SetUpTestSuite() {
        // The process id keeps test programs running side by side out of each other's folder.
        scratch_ = fs::temp_directory_path() / ("freewheel-install-" + std::to_string(::getpid()));
        fs::remove_all(scratch_);
        fs::create_directories(scratch_);
        prefix_ = scratch_ / "prefix";
        // Only kept here; SetUp checks the result, so a failed install stops each test before its
        // body and shows the install's output.
        installed_ =
            sh("cmake --install '" + kBuild.string() + "' --prefix '" + prefix_.string() + "' --strip",
               scratch_);
    }
    static void TearDownTestSuite() { fs::remove_all(scratch_); }

    void SetUp() override { ASSERT_EQ(installed_.code, 0) << installed_.out << installed_.err; }

    // Starts a program from the scratch folder (outside the source tree) as a player would:
    // no FREEWHEEL_ASSETS unless given, the state and data folders in the scratch folder.
    static Ran play(const fs::path& program, const std::string& args, const std::string& env = "") {
        // env works from left to right: it drops an inherited FREEWHEEL_ASSETS first, then a
        // test's own settings come last and win, even over the XDG folders set here. They go in
        // unquoted, so the caller quotes any paths. Relative names in args, such as r.json, end up
        // in the scratch folder.
        return sh("cd '" + scratch_.string() + "' && env -u FREEWHEEL_ASSETS XDG_STATE_HOME='" +
                      (scratch_ / "state").string() + "' XDG_DATA_HOME='" + (scratch_ / "data").string() +
                      "' " + env + " '" + program.string() + "' " + args,
                  scratch_);
    }

    static inline fs::path scratch_, prefix_;
    static inline Ran installed_;
};

TEST_F(InstallTest, PutsEveryFileInItsGnuFolder) {
    for (const char* file :
         {"bin/freewheel", "bin/freewheel-services", "share/freewheel/build.json",
          "share/freewheel/services.json", "share/man/man6/freewheel.6",
          "share/man/man6/freewheel-services.6", "share/icons/hicolor/scalable/apps/freewheel.svg",
          "share/icons/hicolor/64x64/apps/freewheel.png", "share/icons/hicolor/128x128/apps/freewheel.png",
          "share/icons/hicolor/256x256/apps/freewheel.png", "lib/systemd/user/freewheel-services.service"})
        EXPECT_TRUE(fs::is_regular_file(prefix_ / file)) << file;
    EXPECT_TRUE(fs::is_regular_file(prefix_ / "share/applications" / (std::string(kDesktopId) + ".desktop")));
    EXPECT_TRUE(
        fs::is_regular_file(prefix_ / "share/metainfo" / (std::string(kDesktopId) + ".metainfo.xml")));
    // The generators stay behind; the unit starts the services where this install put them.
    EXPECT_FALSE(fs::exists(prefix_ / "share/freewheel/materials/make_meshes.py"));
    // The blank after the path makes sure the program's name ends there.
    EXPECT_THAT(slurp(prefix_ / "lib/systemd/user/freewheel-services.service"),
                HasSubstr("ExecStart=" + (prefix_ / "bin/freewheel-services").string() + " "));
}

TEST_F(InstallTest, InstalledProgramFindsItsDataWhereverThePrefixIs) {
    const std::string run = "--headless --scene GamePlay --seed 1 --seconds 2 --report r.json";
    Ran r = play(prefix_ / "bin/freewheel", run);
    ASSERT_EQ(r.code, 0) << r.err;
    auto report = nlohmann::json::parse(std::ifstream(scratch_ / "r.json"));
    EXPECT_EQ(report["scene"], "GamePlay");
    // Two seconds of ride at 60 frames a second.
    EXPECT_EQ(report["frames"], 120);
    // Nothing absolute is built in: the source tree's folder is nowhere in the program, and a
    // moved prefix still runs.
    EXPECT_THAT(slurp(prefix_ / "bin/freewheel"), ::testing::Not(HasSubstr((kSource / "assets").string())));
    const fs::path moved = scratch_ / "moved";
    fs::rename(prefix_, moved);
    r = play(moved / "bin/freewheel", run);
    // Put back before the result is checked, since the other tests need the prefix in its place.
    fs::rename(moved, prefix_);
    EXPECT_EQ(r.code, 0) << r.err;
}

TEST_F(InstallTest, AProgramWithoutDataSaysWhereItLookedAndTheVariableOverrides) {
    // A bin folder with no share folder beside it: the program looks in lonely/share/freewheel,
    // finds nothing, and must name that path.
    const fs::path lonely = scratch_ / "lonely" / "bin" / "freewheel";
    fs::create_directories(lonely.parent_path());
    fs::copy_file(prefix_ / "bin/freewheel", lonely, fs::copy_options::overwrite_existing);
    const std::string run = "--headless --scene GamePlay --seconds 0.5";
    struct Case {
        std::string env;
        int code;
        std::vector<std::string> mentions;
    };
    const std::string data = (prefix_ / "share/freewheel").string();
    // In turn: no variable, so the message names the folder tried and both ways to set another; a
    // variable with the real data, so it runs; a variable pointing nowhere, so the message names
    // that folder and the build.json it lacks.
    const std::vector<Case> cases = {
        {"",
         1,
         {"not found", (scratch_ / "lonely/share/freewheel").string(), "--assets", "FREEWHEEL_ASSETS"}},
        {"FREEWHEEL_ASSETS='" + data + "'", 0, {}},
        {"FREEWHEEL_ASSETS='" + (scratch_ / "nowhere").string() + "'", 1, {"nowhere", "build.json"}},
    };
    for (const Case& c : cases) {
        Ran r = play(lonely, run, c.env);
        EXPECT_EQ(r.code, c.code) << c.env << "\n" << r.err;
        for (const std::string& m : c.mentions)
            EXPECT_THAT(r.err, HasSubstr(m)) << c.env;
    }
    // --assets wins over the variable.
    EXPECT_EQ(play(lonely, run + " --assets '" + data + "'", "FREEWHEEL_ASSETS=/nowhere").code, 0);
}

TEST_F(InstallTest, ABuildTreeProgramFindsTheSourceTreeFromAnywhere) {
    Ran r = play(FREEWHEEL_BINARY, "--headless --scene GamePlay --seconds 0.5");
    EXPECT_EQ(r.code, 0) << r.err;
}

TEST_F(InstallTest, EachRunLeavesALogFileAndTheLastFewAreKept) {
    const fs::path logs = scratch_ / "state" / "freewheel";
    // Other tests' runs log to this same folder, so it is emptied first: 7 runs must then leave 5
    // files.
    fs::remove_all(logs);
    for (int i = 0; i < 7; ++i)
        ASSERT_EQ(play(prefix_ / "bin/freewheel", "--headless --scene GamePlay --seconds 0.1").code, 0);
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(logs))
        files.push_back(e.path());
    EXPECT_EQ(files.size(), 5u);
    // A folder is listed in no set order, so this may be any of the five. That is enough, as all
    // the runs had the same arguments.
    const std::string text = slurp(files.front());
    EXPECT_THAT(text, HasSubstr("freewheel " FREEWHEEL_VERSION " (commit "));
    EXPECT_THAT(text, HasSubstr("--scene GamePlay"));
    // A state folder that cannot be made is told on stderr, and the game runs all the same.
    std::ofstream(scratch_ / "blocked") << "a file where the folder would be";
    Ran r = play(prefix_ / "bin/freewheel", "--headless --scene GamePlay --seconds 0.1",
                 "XDG_STATE_HOME='" + (scratch_ / "blocked").string() + "'");
    EXPECT_EQ(r.code, 0);
    EXPECT_THAT(r.err, HasSubstr("no log file"));
}

TEST_F(InstallTest, HelpAndVersionAnswerOnStdout) {
    Ran help = play(prefix_ / "bin/freewheel", "--help");
    EXPECT_EQ(help.code, 0);
    EXPECT_THAT(help.out, HasSubstr("usage: freewheel"));
    EXPECT_EQ(help.err, "");
    EXPECT_EQ(play(prefix_ / "bin/freewheel", "-h").out, help.out);
    Ran version = play(prefix_ / "bin/freewheel", "--version");
    EXPECT_EQ(version.code, 0);
    // The whole output must match: one line with the version and a commit of 12 hex digits, or
    // "unknown".
    EXPECT_TRUE(std::regex_match(
        version.out, std::regex("freewheel " FREEWHEEL_VERSION R"( \(commit ([0-9a-f]{12}|unknown)\)\n)")))
        << version.out;
    // A value out of range is a usage error: code 2, unlike the 1 for missing data, with the usage
    // on stderr and stdout left empty.
    Ran bad = play(prefix_ / "bin/freewheel", "--quality 3");
    EXPECT_EQ(bad.code, 2);
    EXPECT_EQ(bad.out, "");
    EXPECT_THAT(bad.err, HasSubstr("usage: freewheel"));
    // The help is true to what --quality takes.
    EXPECT_THAT(help.out, HasSubstr("2 (best)"));
    EXPECT_EQ(play(prefix_ / "bin/freewheel", "--quality 2 --headless --scene GamePlay --seconds 0.1").code,
              0);
}

TEST_F(InstallTest, EachManualPageNamesTheOptionsItsProgramTakes) {
    for (const char* program : {"freewheel", "freewheel-services"}) {
        // The services print their usage for any bad command line.
        Ran usage = play(prefix_ / "bin" / program, "--help");
        // Both streams are joined, so it does not matter on which one a program prints its usage.
        const std::set<std::string> told = optionsIn(usage.out + usage.err);
        const std::string page = slurp(prefix_ / "share/man/man6" / (std::string(program) + ".6"));
        const std::set<std::string> documented = optionsIn(manOptionsSection(page));
        // With no options found, the first loop below would check nothing and pass.
        EXPECT_FALSE(told.empty()) << program;
        for (const std::string& o : told)
            EXPECT_TRUE(documented.count(o)) << program << " takes " << o << ", its page does not say";
        // The other direction: an option taken out of the program must leave its page as well.
        for (const std::string& o : documented)
            EXPECT_TRUE(told.count(o))
                << program << "'s page names " << o << ", the program does not take it";
    }
}

TEST_F(InstallTest, DesktopEntryAndMetainfoValidate) {
    if (!have("desktop-file-validate") || !have("appstreamcli"))
        GTEST_SKIP() << "desktop-file-utils or appstream missing";
    const fs::path desktop = prefix_ / "share/applications" / (std::string(kDesktopId) + ".desktop");
    Ran d = sh("desktop-file-validate '" + desktop.string() + "'", scratch_);
    EXPECT_EQ(d.code, 0) << d.out << d.err;
    // The validator must also stay silent, so a remark that leaves the exit code at 0 still fails.
    EXPECT_EQ(d.out + d.err, "");
    const fs::path metainfo = prefix_ / "share/metainfo" / (std::string(kDesktopId) + ".metainfo.xml");
    Ran m = sh("appstreamcli validate --no-net '" + metainfo.string() + "'", scratch_);
    EXPECT_EQ(m.code, 0) << m.out << m.err;
    // The metainfo must carry the version being built, so raising one without the other fails
    // here.
    EXPECT_THAT(slurp(metainfo), HasSubstr("version=\"" FREEWHEEL_VERSION "\""));
}

} // namespace
