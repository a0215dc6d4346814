// Hostile input to the whole program: bad bytes, bad numbers, deep and vast files, bad options.
// Every case must end with its exit code and a message naming the file or argument, and a
// report, when one is written, must be JSON that a strict reader takes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/app/Log.h"
#include "engine/prefs/SqlitePreferences.h"
#include "program/ProgramRun.h"

namespace {

namespace fs = std::filesystem;
using programtest::run;
using ::testing::AnyOf;
using ::testing::HasSubstr;
using ::testing::Not;

std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

// A scene whose one object holds `component` (a JSON object).
std::string sceneWith(const std::string& component) {
    return R"({"objects": [{"name": "A", "components": [)" + component + "]}]}";
}

// Wraps one layer in a library whose only clip is "Coin", the name that the expected messages
// mention.
std::string clipsWith(const std::string& layer) {
    return R"({"clips": {"Coin": {"layers": [)" + layer + "]}}}";
}

// n templates T0 .. T(n-1), each holding `copies` instances of the next; the last holds nothing.
std::map<std::string, std::string> templateChain(int n, int copies) {
    std::map<std::string, std::string> files;
    for (int i = 0; i < n; ++i) {
        std::string children;
        for (int c = 0; i + 1 < n && c < copies; ++c)
            children += std::string(c ? ", " : "") + R"({"template": "T)" + std::to_string(i + 1) +
                        R"(", "name": "C)" + std::to_string(c) + "\"}";
        files["assets/templates/T" + std::to_string(i) + ".json"] =
            R"({"objects": [{"name": "N", "children": [)" + children + "]}]}";
    }
    files["assets/scenes/Bad.json"] = R"({"objects": [{"template": "T0"}]})";
    return files;
}

struct BadInput {
    const char* what;
    std::map<std::string, std::string> files; // written below the test's folder
    std::string args;                         // after the common options; DIR is the test's folder
    int exitCode;
    std::vector<std::string> mentions; // in the program's output
};

std::vector<BadInput> badInputs() {
    const std::string bad = "\xff\xfe";
    const std::string deepArray = repeat("[", 100000) + repeat("]", 100000);
    std::vector<BadInput> cases = {
        // Bytes that are not UTF-8.
        {"a stray byte in a template",
         {{"assets/templates/T.json", R"({"objects": [{"name": ")" + bad + R"("}]})"},
          {"assets/scenes/Bad.json", R"({"objects": [{"template": "T"}]})"}},
         "--scene Bad",
         1,
         {"T.json", "not valid JSON", "\\xff"}},
        {"a scene name that is not UTF-8",
         {},
         "--scene '" + bad + "'",
         1,
         {"\\xff\\xfe.json", "cannot open"}},
        {"host, button and text lines with stray bytes",
         {{"s.txt", "0.1 host Root M" + bad + " " + bad + "\n0.2 button " + bad + "\n0.3 text " + bad + " " +
                        bad + "\n"}},
         "--scene Small --input DIR/s.txt",
         0,
         {}},

        // The sound library, read while setting up.
        {"a negative attack",
         {{"assets/audio/clips.json", clipsWith(R"({"pitch": "A4", "attack": -1})")}},
         "--scene Small",
         1,
         {"clips.json", "clip 'Coin'", "'attack'"}},
        {"a truncated sound library",
         {{"assets/audio/clips.json", R"({"clips": {"Coin": {"lay)"}},
         "--scene Small",
         1,
         {"clips.json", "not valid JSON"}},
        {"a note of 1e4 beats",
         {{"assets/audio/clips.json", clipsWith(R"({"notes": [["A4", 0, 1e4]]})")}},
         "--scene Small",
         1,
         {"clips.json", "'notes'", "longest clip"}},
        {"a note of 1e9 beats",
         {{"assets/audio/clips.json", clipsWith(R"({"pitch": "A4", "length": 1e9})")}},
         "--scene Small",
         1,
         {"clips.json", "'length'"}},
        {"a pattern of tiny steps",
         {{"assets/audio/clips.json",
           R"({"clips": {"Coin": {"length": 100, "layers": [{"pitch": "A4", "pattern": "x", "step": 1e-30}]}}})"}},
         "--scene Small",
         1,
         {"clips.json", "'pattern'"}},
        {"a clip named in a scene without a sound library",
         {{"assets/scenes/Bad.json", sceneWith(R"({"type": "AudioSource", "clip": "Coin"})")}},
         "--scene Bad",
         1,
         {"Bad.json", "no audio clip named 'Coin'"}},

        // Depth.
        {"a 100,000-deep array as a field value",
         {{"assets/scenes/Bad.json", sceneWith(R"({"type": "UiText", "text": )" + deepArray + "}")}},
         "--scene Bad",
         1,
         {"Bad.json", "nested deeper than 64"}},
        {"a deeply nested member of an object entry",
         {{"assets/scenes/Bad.json", R"({"objects": [{"name": "A", "tag": )" + repeat(R"({"a": )", 5000) +
                                         "1" + repeat("}", 5000) + "}]}"}},
         "--scene Bad",
         1,
         {"Bad.json", "nested deeper"}},
        {"4,000 levels of children",
         {{"assets/scenes/Bad.json",
           R"({"objects": [)" + repeat(R"({"name": "A", "children": [)", 4000) + repeat("]}", 4000) + "]}"}},
         "--scene Bad",
         1,
         {"Bad.json", "nested deeper"}},
        {"a chain of 3,000 templates",
         templateChain(3000, 1),
         "--scene Bad",
         1,
         {"T0", "more than 16 levels deep"}},

        // Size.
        {"templates of four copies each",
         templateChain(10, 4),
         "--scene Bad",
         1,
         {"Bad.json", "more than 50000 objects"}},

        // Numbers.
        {"1e400 in a scene",
         {{"assets/scenes/Bad.json", sceneWith(R"({"type": "Camera", "fieldOfView": 1e400})")}},
         "--scene Bad",
         1,
         {"Bad.json", "1e400"}},
        {"1e400 in the materials",
         {{"assets/materials/materials.json", R"({"materials": {"M": {"color": [1e400, 0, 0]}}})"}},
         "--scene Small",
         1,
         {"materials.json", "1e400"}},
        {"1e400 in the meshes",
         {{"assets/materials/meshes.json",
           R"({"meshes": {"M": {"parts": [{"mesh": "Cube", "scale": [1e400, 1, 1]}]}}})"}},
         "--scene Small",
         1,
         {"meshes.json", "1e400"}},
        {"1e39 in the materials",
         {{"assets/materials/materials.json", R"({"materials": {"M": {"floats": {"_G": 1e39}}}})"}},
         "--scene Small",
         1,
         {"materials.json", "M.floats._G", "out of range"}},
        {"a texture size of 1e10",
         {{"assets/materials/materials.json", R"({"textures": {"T": {"kind": "solid", "size": 1e10}}})"}},
         "--scene Small",
         1,
         {"materials.json", "T.size", "whole number"}},
        {"1e10 in a whole-number field",
         {{"assets/scenes/Bad.json", sceneWith(R"({"type": "UiText", "fontSize": 1e10})")}},
         "--scene Bad",
         1,
         {"Bad.json", "'A'", "'fontSize'", "out of range"}},
        {"2^31 in a whole-number field",
         {{"assets/scenes/Bad.json", sceneWith(R"({"type": "UiText", "fontSize": 2147483648})")}},
         "--scene Bad",
         1,
         {"Bad.json", "'fontSize'", "out of range"}},
        {"1e39 in a float field",
         {{"assets/scenes/Bad.json", sceneWith(R"({"type": "Camera", "fieldOfView": 1e39})")}},
         "--scene Bad",
         1,
         {"Bad.json", "'fieldOfView'", "out of range for a float"}},
        {"a collider of zero size",
         {{"assets/scenes/Bad.json", sceneWith(R"({"type": "BoxCollider", "size": [1, 0, 1]})")}},
         "--scene Bad",
         1,
         {"Bad.json", "BoxCollider", "'size'", "above 0"}},
        {"a negative radius",
         {{"assets/scenes/Bad.json", sceneWith(R"({"type": "SphereCollider", "radius": -1})")}},
         "--scene Bad",
         1,
         {"Bad.json", "'radius'", "above 0"}},
        {"a negative scale",
         {{"assets/scenes/Bad.json", R"({"objects": [{"name": "A", "transform": {"scale": [1, -2, 1]}}]})"}},
         "--scene Bad",
         1,
         {"Bad.json", "transform.scale", "above 0"}},

        // The command line.
        {"a scene outside the scenes folder",
         {},
         "--scene ../templates/T",
         2,
         {"--scene", "not a plain name"}},
        {"an absolute scene path", {}, "--scene /tmp/Small", 2, {"--scene", "no '/'"}},
        {"a folder as input script", {}, "--scene Small --input DIR", 2, {"--input", "a folder"}},
        {"a size past 32 bits", {}, "--size 4294967312x720", 2, {"--size", "4294967312x720"}},
        {"seconds in hexadecimal", {}, "--seconds 0x10", 2, {"--seconds", "0x10"}},
        {"an empty preference file name", {}, "--prefs ''", 2, {"--prefs", "needs a file name"}},
        {"a quoted name left open",
         {{"s.txt", "0.1 button \"Play\n"}},
         "--scene Small --input DIR/s.txt",
         2,
         {"--input", "s.txt:1", "closing quote"}},
    };
    return cases;
}

class HardeningTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A writable array and not a pointer to a literal, because mkdtemp fills in the X's in
        // place.
        char tmpl[] = "/tmp/freewheel-hardening-XXXXXX";
        dir = mkdtemp(tmpl);
    }
    void TearDown() override { fs::remove_all(dir); }

    // A fresh asset folder with a small scene, plus the case's files.
    void prepare(const std::map<std::string, std::string>& files) {
        fs::remove_all(dir / "assets");
        for (const char* sub : {"assets/scenes", "assets/templates"})
            fs::create_directories(dir / sub);
        write("assets/build.json", R"({"scenes": ["Small"]})");
        write("assets/scenes/Small.json", R"({"objects": [{"name": "Root"}]})");
        for (const auto& [file, text] : files)
            write(file, text);
    }
    void write(const std::string& rel, const std::string& text) {
        fs::create_directories((dir / rel).parent_path());
        std::ofstream(dir / rel, std::ios::binary) << text;
    }
    std::string common() const {
        return "--headless --seconds 0.5 --assets " + (dir / "assets").string() + " --prefs " +
               (dir / "p.db").string();
    }
    std::string expand(std::string args) const {
        for (std::size_t at; (at = args.find("DIR")) != std::string::npos;)
            args.replace(at, 3, dir.string());
        return args;
    }
    // The report's text, which must parse as JSON; empty when none was written.
    std::string report() const {
        std::ifstream in(dir / "r.json", std::ios::binary);
        if (!in) return {};
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_TRUE(nlohmann::json::accept(text.str())) << "the report is not valid JSON";
        return text.str();
    }
    fs::path dir;
};

TEST_F(HardeningTest, EveryBadInputEndsWithItsCodeAndAMessageNamingIt) {
    for (const BadInput& c : badInputs()) {
        prepare(c.files);
        for (const bool withReport : {false, true}) {
            fs::remove(dir / "r.json");
            const auto r = run(common() + " " + expand(c.args) +
                               (withReport ? " --report " + (dir / "r.json").string() : ""));
            EXPECT_EQ(r.exitCode, c.exitCode) << c.what << "\n" << r.output.substr(0, 2000);
            for (const auto& m : c.mentions)
                EXPECT_THAT(r.output, HasSubstr(m)) << c.what;
            const std::string text = report();
            if (withReport && c.exitCode != 2) {
                EXPECT_FALSE(text.empty()) << c.what << ": no report";
            }
        }
    }
}

TEST_F(HardeningTest, StrayBytesReachTheReportAndLogEscaped) {
    prepare({});
    write("s.txt", "0.1 host Root Method \xff"
                   "arg\n");
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(run("prefs set name string x --prefs " + (dir / "p.db").string()).exitCode, 0);
        ASSERT_EQ(sqlite3_open((dir / "p.db").c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db,
                               "UPDATE prefs SET value = CAST(X'6E616DC3A9FF' AS TEXT) WHERE key = 'name'",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    const auto r = run(common() + " --scene Small --input " + (dir / "s.txt").string() + " --report " +
                       (dir / "r.json").string());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const auto j = nlohmann::json::parse(report());
    EXPECT_EQ(j["prefs"]["name"]["value"], "nam\u00e9\\xff")
        << "valid sequences kept, the stray byte escaped";
    EXPECT_THAT(j.dump(), HasSubstr("\\\\xffarg")) << "the host call's argument";
}

TEST_F(HardeningTest, EightMebibytesOfLongSwipesRunWithinBoundedMemory) {
    // Every swipe is under way at once and moves the pointer each frame: the ride's recorder
    // stops keeping input past what a replay holds, and the ride runs on. (Only a stay in the
    // ride scene is kept as a ride.)
    prepare({{"assets/build.json", R"({"scenes": ["Small", "GamePlay"]})"},
             {"assets/scenes/GamePlay.json", R"({"objects": [{"name": "Root"}]})"}});
    std::string script;
    const std::string line = "0 swipe 1 1 500 500 1000\n";
    while (script.size() + line.size() <= (8u << 20))
        script += line;
    write("swipes.txt", script);
    const auto r =
        programtest::runWithin(512, common() + " --scene GamePlay --input " + (dir / "swipes.txt").string());
    EXPECT_EQ(r.exitCode, 0) << r.output.substr(0, 2000);
    EXPECT_THAT(r.output, HasSubstr("more input than a replay keeps"));
}

// Out of memory while a vast scene or template is read, checked or made: at every limit the run
// ends with exit 0 or 1, with the file named, and never aborts (it did from 100 to 200 MiB).
TEST_F(HardeningTest, OutOfMemoryInTheLoadersNamesTheFile) {
    if (!programtest::kMemoryLimits) GTEST_SKIP() << "no memory limits under the address sanitizer";
    std::string objects;
    for (int i = 0; i < 45000; ++i)
        objects += std::string(i ? "," : "") + R"({"name": "s)" + std::to_string(i) +
                   R"(", "tag": "t", "components": [{"type": "BoxCollider", "size": [1, 2, 3]}]})";
    prepare(
        {{"assets/scenes/Big.json", R"({"objects": [)" + objects + "]}"},
         {"assets/templates/Vast.json", R"({"objects": [{"name": "Vast", "children": [)" + objects + "]}]}"},
         {"assets/scenes/ViaTemplate.json", R"({"objects": [{"template": "Vast"}]})"}});
    for (const auto& [scene, file] :
         {std::pair{"Big", "scenes/Big.json"}, {"ViaTemplate", "templates/Vast.json"}}) {
        int named = 0;
        for (int mib = 60; mib <= 240; mib += 20) {
            SCOPED_TRACE(std::string(scene) + " within " + std::to_string(mib) + " MiB");
            const auto r = programtest::runWithin(mib, common() + " --scene " + scene, 300);
            ASSERT_TRUE(r.exitCode == 0 || r.exitCode == 1) << r.exitCode << "\n" << r.output.substr(0, 2000);
            EXPECT_THAT(r.output, Not(HasSubstr("bad_alloc")));
            if (r.exitCode == 1) {
                EXPECT_THAT(r.output,
                            AnyOf(HasSubstr(file), HasSubstr(std::string("scenes/") + scene + ".json")));
            }
            named += r.output.find(std::string(file) + ": not enough memory to read the file") !=
                     std::string::npos;
        }
        EXPECT_GT(named, 0) << scene << ": no limit ran out while the file was read";
    }
}

// ---- heaps for the physics: scenes of a few kilobytes that ask for gigabytes ----------------

// `n` copies of `entry` (an object's JSON) as a scene's objects.
std::string heapOf(const std::string& entry, int n) {
    std::string objects;
    for (int i = 0; i < n; ++i)
        objects += (i ? "," : "") + entry;
    return "[" + objects + "]";
}

constexpr const char* kBall = R"({"template": "Ball"})";
constexpr const char* kBox = R"({"name": "s", "components": [{"type": "BoxCollider"}]})";
constexpr const char* kTriggerBox =
    R"({"name": "t", "components": [{"type": "BoxCollider", "isTrigger": true}]})";

// A body whose children each hold one sphere, all at its origin.
std::string bodyOf(const std::string& name, int colliders, bool triggers = false) {
    return R"({"name": ")" + name + R"(", "components": [{"type": "RigidBody"}], "children": )" +
           heapOf(std::string(R"({"name": "c", "components": [{"type": "SphereCollider", "isTrigger": )") +
                      (triggers ? "true" : "false") + "}]}",
                  colliders) +
           "}";
}

struct Heap {
    const char* what;
    std::string objects;              // the scene's objects, all at the origin
    std::vector<std::string> mention; // in the log
};

std::vector<Heap> heaps() {
    const std::string balls1000 = heapOf(kBall, 1000);
    return {
        {"1,000 spheres at one point", balls1000, {"'S' and the bodies after it stay still"}},
        {"50,000 spheres at one point", heapOf(kBall, 50000), {"64 rigid bodies move at most"}},
        {"64 spheres in 20,000 boxes",
         heapOf(kBall, 64) + "," + heapOf(kBox, 20000),
         {"the world holds 4096 colliders at most", "pairs of things overlap"}},
        {"a body of 5,000 spheres in 20,000 boxes",
         "[" + bodyOf("Body", 5000) + "]," + heapOf(kBox, 20000),
         {"'Body' carries 64 colliders at most", "pairs of parts touch"}},
        {"two bodies of 2,000 spheres each, one inside the other",
         "[" + bodyOf("One", 2000) + "," + bodyOf("Other", 2000) + "]",
         {"'One' carries 64 colliders at most"}},
        {"a body of 5,000 trigger spheres in 20,000 trigger boxes",
         "[" + bodyOf("Body", 5000, true) + "]," + heapOf(kTriggerBox, 20000),
         {"'Body' carries 64 colliders at most", "pairs of things overlap"}},
    };
}

class PhysicsHeapTest : public HardeningTest {
  protected:
    void prepareHeap(const std::string& objects) {
        // Objects lists joined by "],[" read as one list.
        std::string list = objects;
        for (std::size_t at; (at = list.find("],[")) != std::string::npos;)
            list.replace(at, 3, ",");
        if (list.front() != '[') list = "[" + list + "]";
        prepare(
            {{"assets/templates/Ball.json",
              R"({"objects": [{"name": "S", "components": [{"type": "RigidBody"}, {"type": "SphereCollider"}]}]})"},
             {"assets/scenes/Heap.json", R"({"objects": )" + list + "}"}});
    }
    std::string heapArgs(const std::string& seconds) const {
        return "--headless --scene Heap --seconds " + seconds + " --assets " + (dir / "assets").string() +
               " --prefs " + (dir / "p.db").string() + " --report " + (dir / "r.json").string();
    }
};

// Without bounds the first of these took 87 s and 1.26 GB for two frames, and twice the spheres
// crashed at 4 GB: each runs its two seconds within 512 MiB, degraded, and says what it left out.
TEST_F(PhysicsHeapTest, HeapsRunDegradedWithinBoundedMemoryAndSaySo) {
    for (const Heap& h : heaps()) {
        SCOPED_TRACE(h.what);
        prepareHeap(h.objects);
        const auto r = programtest::runWithin(512, heapArgs("2"), 600);
        ASSERT_EQ(r.exitCode, 0) << r.output.substr(0, 2000);
        const auto report = nlohmann::json::parse(this->report());
        EXPECT_EQ(report["frames"], 120) << "every frame ran";
        for (const auto& m : h.mention)
            EXPECT_THAT(r.output, HasSubstr(m));
    }
}

// The program ends at the end of the frame that SIGTERM came in, however heavy the scene: the
// report is written and the exit is clean.
// Waits for done() up to `seconds`: a guard against a hang only, far beyond what a wait needs.
bool waitUntil(int seconds, const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return done();
}

/// The program running beside the test, its output going to a file.
class Running {
  public:
    Running(const std::string& args, fs::path out) : out_(std::move(out)) {
        pid_ = fork();
        if (pid_ == 0) {
            const std::string cmd = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy exec " +
                                    std::string(FREEWHEEL_BINARY) + " " + args + " >" + out_.string() +
                                    " 2>&1";
            execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~Running() {
        if (!ended_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status_, 0);
        }
    }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;

    std::string output() const {
        std::ifstream in(out_);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    void signal(int sig) const { kill(pid_, sig); }
    /// Its exit code once it ended within the guard; nullopt if it did not (or was killed).
    std::optional<int> exitWithin(int seconds) {
        waitUntil(seconds, [&] { return ended_ = ended_ || waitpid(pid_, &status_, WNOHANG) == pid_; });
        if (!ended_ || !WIFEXITED(status_)) return std::nullopt;
        return WEXITSTATUS(status_);
    }

  private:
    fs::path out_;
    pid_t pid_ = -1;
    int status_ = 0;
    bool ended_ = false;
};

// The program ends at the end of the frame that SIGTERM came in, however heavy the scene: the
// report is written and the exit is clean.
TEST_F(PhysicsHeapTest, SigtermEndsAHeavySceneCleanly) {
    prepareHeap(heapOf(kBall, 64) + "," + heapOf(kBox, 20000));
    Running game(heapArgs("1000000"), dir / "out.txt");
    ASSERT_TRUE(
        waitUntil(300, [&] { return game.output().find("pairs of things overlap") != std::string::npos; }))
        << "the heap never reached its physics steps\n"
        << game.output().substr(0, 2000);
    game.signal(SIGTERM);
    const std::optional<int> code = game.exitWithin(300);
    ASSERT_TRUE(code) << "still running long after SIGTERM, or ended by a signal";
    EXPECT_EQ(*code, 0) << game.output().substr(0, 2000);
    const auto report = nlohmann::json::parse(this->report());
    EXPECT_GT(report["frames"].get<int>(), 0);
}

// ---- the store's edges, through the program -----------------------------------------------

std::unique_ptr<fw::Preferences> openStore(const fs::path& file) {
    static fw::Log quiet = [] {
        fw::Log log;
        log.setEcho(false);
        return log;
    }();
    return fw::SqlitePreferences::open(file.string(), quiet);
}

// Another store renamed over the game's own while a ride writes to it (a backup put back, a sync
// tool): the replacing file stays whole, with no journal of the game's beside it, and the ride
// goes on and says its changes are not kept.
TEST_F(HardeningTest, AStoreRenamedOverWhileARideRunsIsLeftWhole) {
    prepare({});
    const fs::path store = dir / "p.db", other = dir / "other.db";
    {
        auto replacing = openStore(other);
        for (int i = 0; i < 3002; ++i)
            replacing->setInt("k" + std::to_string(i), i);
    }
    Running game("--headless --assets " FREEWHEEL_ASSETS
                 " --scene GamePlay --seed 1 --seconds 600 --input " FREEWHEEL_ASSETS
                 "/scripts/ride600.txt --prefs " +
                     store.string(),
                 dir / "out.txt");
    // Once the game has written to its store, and while its ride goes on writing.
    ASSERT_TRUE(waitUntil(300, [&] { return fs::exists(dir / "p.db-wal"); }))
        << game.output().substr(0, 2000);
    ASSERT_EQ(std::rename(other.c_str(), store.c_str()), 0);
    const std::optional<int> code = game.exitWithin(300);
    ASSERT_TRUE(code) << game.output().substr(0, 2000);
    EXPECT_EQ(*code, 0) << game.output().substr(0, 2000);
    EXPECT_THAT(game.output(), HasSubstr("this run's changes are not kept"));
    EXPECT_FALSE(fs::exists(dir / "p.db-wal")) << "a journal of the game's beside the other file";
    const auto list = run("prefs list --prefs " + store.string());
    ASSERT_EQ(list.exitCode, 0) << list.output.substr(0, 2000);
    EXPECT_EQ(std::count(list.output.begin(), list.output.end(), '\n'), 3002) << list.output.substr(0, 2000);
    EXPECT_EQ(run("prefs get k3001 --prefs " + store.string()).output, "3001\n");
}

// A stored key list of 180,000 names (longer than any command line): the defaults are used and
// said so, the ride is played with them, and what is stored stays as it was.
TEST_F(HardeningTest, AnAbsurdKeyListGivesTheDefaultKeys) {
    prepare({});
    const fs::path store = dir / "p.db";
    std::string names = "Space";
    for (int i = 0; i < 180000; ++i)
        names += ",Space";
    openStore(store)->setString("KeyJump", names);
    write("keys.txt",
          "0.5 key Space\n0.8 key Space\n1.1 key Space\n1.4 key Space\n1.7 key Space\n2.2 key Space\n");
    const auto r = programtest::runWithin(512,
                                          "--headless --assets " FREEWHEEL_ASSETS
                                          " --scene GamePlay --seed 1 --seconds 10 --input " +
                                              (dir / "keys.txt").string() + " --prefs " + store.string() +
                                              " --report " + (dir / "r.json").string(),
                                          300);
    ASSERT_EQ(r.exitCode, 0) << r.output.substr(0, 2000);
    EXPECT_THAT(r.output, HasSubstr("KeyJump: more than 8 keys; the default keys are used"));
    const auto report = nlohmann::json::parse(this->report());
    EXPECT_GT(report["stats"]["distance"].get<double>(), 0) << "Space started the ride";
    EXPECT_EQ(openStore(store)->getString("KeyJump"), names) << "nothing stored is lost";
}

TEST_F(HardeningTest, PrefsCommandsThatReadCreateNoFolders) {
    const fs::path missing = dir / "no" / "such" / "p.db";
    for (const char* command : {"list", "clear"})
        EXPECT_EQ(run(std::string("prefs ") + command + " --prefs " + missing.string()).exitCode, 0)
            << command;
    const auto get = run("prefs get k --prefs " + missing.string());
    EXPECT_EQ(get.exitCode, 1);
    EXPECT_THAT(get.output, HasSubstr("no such file"));
    EXPECT_FALSE(fs::exists(dir / "no"));
}

} // namespace
