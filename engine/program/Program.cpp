#include "engine/program/Program.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iostream>
#include <new>
#include <stdexcept>
#include <thread>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/app/BuildInfo.h"
#include "engine/app/DataFolder.h"
#include "engine/app/Device.h"
#include "engine/app/HeapTrim.h"
#include "engine/app/Host.h"
#include "engine/app/LocalClock.h"
#include "engine/app/Log.h"
#include "engine/app/LogFile.h"
#include "engine/app/ProcessStart.h"
#include "engine/app/Random.h"
#include "engine/app/Utf8Text.h"
#include "engine/audio/AudioSystem.h"
#include "engine/input/InputScript.h"
#include "engine/net/HttpClient.h"
#include "engine/prefs/MemoryPreferences.h"
#include "engine/prefs/Preferences.h"
#include "engine/prefs/PrefsCommand.h"
#include "engine/prefs/SqlitePreferences.h"
#include "engine/program/Platform.h"
#include "engine/program/PlaybackControls.h"
#include "engine/reflect/JsonFile.h"
#include "engine/replay/ReplaySession.h"
#include "engine/scene/AssetStore.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneFile.h"

namespace fw {

namespace {

std::string versionLine() {
    return "freewheel " + std::string(programVersion()) + " (commit " + std::string(programCommit()) + ")";
}

// The asset folder the command line names, else the one that goes with this program; nullopt,
// with the places looked at on stderr, when there is none.
std::optional<std::string> dataFolder(const std::string& asked) {
    if (!asked.empty()) return asked;
    std::vector<std::string> looked;
    if (auto found = findDataFolder(looked)) return found->string();
    std::cerr << "freewheel: the game's data was not found; looked in:\n";
    for (const std::string& place : looked)
        std::cerr << "  " << place << "\n";
    std::cerr << "name the folder with --assets DIR or $FREEWHEEL_ASSETS\n";
    return std::nullopt;
}

// This run's log also goes to a file in the user's state folder, for a bug report. Its first
// line says which build ran and how; the log's own lines (and so the report) stay as they were.
void keepLogFile(Log& log, const std::vector<std::string>& args) {
    std::string header = versionLine();
    for (const std::string& a : args)
        header += " " + a;
    log.setFile(LogFile::openForRun(userStateFolder(), header));
}

double cpuSeconds(clockid_t clock) {
    // Zeroed first, so that a clock that cannot be read counts as 0 rather than as garbage.
    timespec ts{};
    clock_gettime(clock, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Sorts its own copy, leaving the caller's samples in frame order. Without samples, as when no
// frame ran, the result is 0.
double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    // Rounds to the nearest rank without interpolating. For 100 samples, p = 0.99 gives 0.99 * 99
    // + 0.5 = 98.51, so index 98; for two samples the median is the larger one. p = 1 gives the
    // last index, the maximum.
    std::size_t i = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

// Names, texts, host arguments and stored strings may hold any bytes; the report shows them
// escaped, so that it stays JSON that any reader takes. The report's values are released as
// they go (JsonReleaseGuard), so that running out of memory on the way unwinds without taking more.
nlohmann::json validUtf8(nlohmann::json j) {
    using nlohmann::json;
    const JsonReleaseGuard release(j);
    if (j.is_string()) return escapeInvalidUtf8(j.get_ref<const std::string&>());
    if (j.is_array()) {
        for (auto& e : j)
            e = validUtf8(std::move(e));
    } else if (j.is_object()) {
        json out = json::object();
        const JsonReleaseGuard releaseOut(out);
        for (auto it = j.begin(); it != j.end(); ++it)
            out[escapeInvalidUtf8(it.key())] = validUtf8(std::move(it.value()));
        releaseJson(j); // its keys, without the memory its destructor would take
        j = std::move(out);
    }
    return j;
}

volatile std::sig_atomic_t gInterrupted = 0;
extern "C" void onInterrupt(int) {
    gInterrupted = 1;
}

// Memory held back for the way out. Running out can happen anywhere, in destructors too (the JSON
// library allocates while it frees), where throwing aborts the program. So the first allocation
// that fails lets the reserve go and is retried; the run goes on to the next point where it can
// stop (the end of a frame, the end of the report) and ends there with its message and exit code.
// Work that runs out again before such a point (a loader reading a vast file) gets bad_alloc,
// and a second block let go with it leaves room for the destructors on the way out.
class MemoryReserve {
  public:
    static constexpr std::size_t kBytes = 4u << 20;
    static constexpr std::size_t kUnwindBytes = 4u << 20;
    MemoryReserve() { refill(); }
    ~MemoryReserve() {
        std::set_new_handler(nullptr);
        held().reset();
        unwinding().reset();
    }
    MemoryReserve(const MemoryReserve&) = delete;
    MemoryReserve& operator=(const MemoryReserve&) = delete;
    /// The reserve went to an allocation that found no memory.
    bool spent() const { return !held(); }
    /// Throws bad_alloc if the reserve was spent, at a point where throwing is safe.
    void check() const {
        if (spent()) throw std::bad_alloc();
    }
    /// After a failure has been dealt with: hold the reserve again. False when there is no room
    /// for it, and so none for anything large.
    bool refill() {
        if (!unwinding()) unwinding().reset(new (std::nothrow) char[kUnwindBytes]);
        if (!held()) held().reset(new (std::nothrow) char[kBytes]);
        if (held() && unwinding()) std::set_new_handler(&release);
        return held() && unwinding();
    }

  private:
    static std::unique_ptr<char[]>& held() {
        static std::unique_ptr<char[]> block;
        return block;
    }
    static std::unique_ptr<char[]>& unwinding() {
        static std::unique_ptr<char[]> block;
        return block;
    }
    // First the allocation is tried again with the reserve's room; failing again, it throws,
    // and the unwinding block goes to the destructors that run on the way to a handler.
    static void release() {
        if (held()) {
            held().reset();
            return;
        }
        unwinding().reset();
        std::set_new_handler(nullptr);
        throw std::bad_alloc();
    }
};

// Shows a kept ride with this program again, in a window of the same size (headless when this run
// is), and waits for it: the run stands still meanwhile and goes on where it was. Meanwhile the
// window's events go nowhere, so that it answers its desktop and nothing reaches the game. Only a
// failure is told (on stderr): a ride shown or not must run the same.
void showKeptRide(Runtime& rt, const ProgramOptions& opt, const std::filesystem::path& file) {
    std::vector<std::string> args = {"freewheel", "--replay", file.string(), "--size",
                                     std::to_string(rt.screen().width) + "x" +
                                         std::to_string(rt.screen().height)};
    if (!opt.assets.empty()) args.insert(args.end(), {"--assets", opt.assets});
    if (opt.headless) args.emplace_back("--headless");
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (const int rc = posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv.data(), environ); rc != 0) {
        std::cerr << "freewheel: the kept ride could not be shown: " << std::strerror(rc) << "\n";
        return;
    }
    // The game's own sounds wait too: only the ride shown is heard.
    AudioSystem* audio = rt.system<AudioSystem>();
    const float volume = audio ? audio->listenerVolume() : 0;
    if (audio) audio->setListenerVolume(0);
    Input nowhere;
    int status = 0;
    for (;;) {
        const pid_t done = waitpid(pid, &status, opt.headless ? 0 : WNOHANG);
        if (done == pid || (done < 0 && errno != EINTR)) break;
        if (opt.headless || done < 0) continue;
        nowhere.beginFrame();
        pumpPlatformEvents(rt, nowhere);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (audio) audio->setListenerVolume(volume);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        std::cerr << "freewheel: the kept ride " << file.string() << " could not be shown\n";
}

// A replay stands for the options it recorded (seed, scene, size); its clock, hands and frames
// replace the script and the clock of the command line. A size or a time limit given beside it
// stands, so that a benchmark can play the same ride at any size and for as long as it likes.
void startAsKept(const Replay& kept, ProgramOptions& options) {
    options.seed = kept.seed;
    options.scene = kept.scene;
    if (!options.sizeGiven && kept.width >= 16 && kept.height >= 16) {
        options.width = kept.width;
        options.height = kept.height;
    }
    options.input.clear();
    options.clock.clear();
}

} // namespace

nlohmann::json buildReport(Runtime& rt, const GameHooks& game) {
    using nlohmann::json;
    json r;
    const JsonReleaseGuard releaseR(r);
    r["scene"] = rt.scenes().activeSceneName();
    r["sceneIndex"] = rt.scenes().activeSceneIndex();
    r["frames"] = rt.time().frameCount();
    r["gameTime"] = rt.time().time();
    r["unscaledTime"] = rt.time().unscaledTime();
    r["timeScale"] = rt.time().timeScale();
    r["stats"] = game.stats ? game.stats(rt) : json::object();
    json prefs = json::object();
    const JsonReleaseGuard releasePrefs(prefs);
    for (const auto& e : rt.prefs().entries()) {
        json v;
        switch (e.kind) {
        case PrefEntry::Kind::Int:
            v = e.i;
            break;
        case PrefEntry::Kind::Float:
            v = e.f;
            break;
        case PrefEntry::Kind::String:
            v = e.s;
            break;
        }
        prefs[e.key] = {{"type", std::string(kindName(e.kind))}, {"value", v}};
    }
    r["prefs"] = std::move(prefs);
    r["log"] = rt.log().lines();
    json calls = json::array();
    const JsonReleaseGuard releaseCalls(calls);
    if (auto* host = dynamic_cast<RecordingHost*>(&rt.host())) {
        for (const auto& c : host->calls())
            calls.push_back({{"method", c.method}, {"args", c.args}});
        if (host->dropped()) r["hostCallsDropped"] = host->dropped();
    }
    r["hostCalls"] = std::move(calls);
    json objects = json::array();
    json texts = json::object();
    const JsonReleaseGuard releaseObjects(objects), releaseTexts(texts);
    rt.forEachObject([&](GameObject& o) {
        if (!o.activeInHierarchy()) return;
        Vec3 p = o.transform().position();
        std::string path = o.path();
        objects.push_back({{"path", path}, {"tag", o.tag()}, {"position", {p.x, p.y, p.z}}});
        for (const auto& c : o.components())
            if (c->isRunning())
                if (const std::string* t = c->displayedText()) texts[path] = *t;
    });
    // Moved, not copied: a copy that runs out of memory half way unwinds through JSON values whose
    // destruction allocates, and that ends the program.
    r["objects"] = std::move(objects);
    r["texts"] = std::move(texts);
    if (game.redactReport) game.redactReport(rt, r);
    return validUtf8(std::move(r));
}

namespace {

// ---- the run, step by step ------------------------------------------------------------------

// What a run is played from, read before anything starts so that a bad one is told at once.
struct RunInputs {
    std::unique_ptr<ReplaySession> replay;     // recording this ride, or playing a kept one
    std::unique_ptr<InputScriptPlayer> script; // --input
};

// The replay and the script; the exit status when one of them is bad.
std::optional<int> readRunInputs(ProgramOptions& opt, RunInputs& in) {
    // A replay stands for the options it recorded.
    try {
        in.replay =
            opt.replay.empty()
                ? ReplaySession::record(opt.prefs.empty() ? defaultPrefsPath() : opt.prefs, opt.prefs.empty())
                : ReplaySession::play(opt.replay);
        if (in.replay->playing()) startAsKept(in.replay->kept(), opt);
    } catch (const ReplayError& e) {
        std::cerr << "freewheel: --replay: " << escapeInvalidUtf8(e.what()) << "\n";
        return 1;
    }
    // The script is part of the command line.
    if (!opt.input.empty()) {
        try {
            in.script = std::make_unique<InputScriptPlayer>(loadInputScript(opt.input));
        } catch (const std::bad_alloc&) {
            std::cerr << "freewheel: --input " << escapeInvalidUtf8(opt.input)
                      << ": not enough memory to read it\n";
            return 1;
        } catch (const std::exception& e) {
            std::cerr << "freewheel: --input: " << escapeInvalidUtf8(e.what()) << "\n";
            return 2;
        }
    }
    return std::nullopt;
}

// The runtime's services as the command line asks: the log file, the screen, the seed, the
// store, the device and its clock, the host.
void setUpRuntime(Runtime& rt, const ProgramOptions& opt, const GameHooks& game,
                  const std::vector<std::string>& args) {
    keepLogFile(rt.log(), args);
    rt.setHeadless(opt.headless);
    rt.setDeveloperMode(opt.developer);
    rt.screen().width = opt.width;
    rt.screen().height = opt.height;
    if (opt.seed) rt.random().seed(*opt.seed);
    // A playback never touches the player's store: it rides on a copy of the one its ride found.
    if (opt.replay.empty())
        rt.setPrefs(SqlitePreferences::open(opt.prefs.empty() ? defaultPrefsPath() : opt.prefs, rt.log()));
    else
        rt.setPrefs(std::make_unique<MemoryPreferences>());
    auto device = std::make_unique<DesktopDevice>();
    device->setHeadless(opt.headless);
    rt.setDevice(std::move(device));
    if (!opt.clock.empty()) rt.device().clock().startAt(*LocalClock::parse(opt.clock));
    if (game.makeHost) rt.setHost(game.makeHost(rt));
}

// The web services' client, where services.json and the command line point it; the replay
// keeps (or plays back) its answers.
void addServices(Runtime& rt, ReplaySession& session, const ProgramOptions& opt) {
    ServiceSettings services = ServiceSettings::load(rt.assets().path("services.json").string(), rt.log());
    if (!opt.services.empty()) services.verificationBase = services.playRecordBase = opt.services;
    if (!opt.appcode.empty()) services.appcode = opt.appcode;
    auto& http =
        static_cast<HttpClient&>(rt.addSystem(std::make_unique<HttpClient>(std::move(services), &rt.log())));
    session.attachServices(http);
}

// A scripted call as the ride makes it: buttons, typing, and the host calling the game.
void runScriptCall(Runtime& rt, const GameHooks& game, const ScriptCall& c) {
    switch (c.kind) {
    case ScriptCall::Kind::ButtonDown:
        scriptButton(rt, c.name, true);
        break;
    case ScriptCall::Kind::ButtonUp:
        scriptButton(rt, c.name, false);
        break;
    case ScriptCall::Kind::Text:
        scriptText(rt, c.name, c.text);
        break;
    case ScriptCall::Kind::Host: {
        if (game.hostCallsGame) {
            game.hostCallsGame(rt, c.name, c.text, c.arg.value_or(""));
            break;
        }
        GameObject* target = rt.find(c.name);
        if (!target || !target->sendMessage(c.text, c.arg.value_or("")))
            rt.log().write("Host call " + c.name + "." + c.text + " found no receiver");
        break;
    }
    }
}

// The input step's sources: the window's events, the kept ride's and the script's, every scripted
// call passing through the replay.
void feedInput(Runtime& rt, ReplaySession& session, InputScriptPlayer* script, const ProgramOptions& opt,
               const GameHooks& game) {
    rt.onInputRead = [&opt, &session, script](Runtime& r) {
        // A playback's window events go to its own keys (the frame loop reads them), never to the ride.
        if (!opt.headless && !session.playing()) pumpPlatformEvents(r);
        session.feed(r);
        if (script) script->update(r.time().unscaledTime(), r.input());
    };
    session.runScript = [&rt, &game](const ScriptCall& c) { runScriptCall(rt, game, c); };
    if (!script) return;
    using K = ScriptCall::Kind;
    script->onButtonDown = [&session](const std::string& name) {
        session.script({K::ButtonDown, name, {}, {}});
    };
    script->onButtonUp = [&session](const std::string& name) { session.script({K::ButtonUp, name, {}, {}}); };
    script->onText = [&session](const std::string& name, const std::string& text) {
        session.script({K::Text, name, text, {}});
    };
    script->onHost = [&session](const std::string& object, const std::string& method,
                                const std::optional<std::string>& arg) {
        session.script({K::Host, object, method, arg});
    };
}

// What a benchmark measures of each frame.
struct FrameTimes {
    // Process CPU time adds up the software rasteriser's threads; the main thread's is the game's.
    std::vector<double> wall, cpu, threadCpu;
    // From the process's start (loading the program and its libraries included) to the end of
    // its first frame: the moment it was presented, before any wait for the frame rate.
    double firstFrameMs = 0;
};

// The platform, the start scene and the frames until the time is up, the player quits or a
// kept ride ends; the exit status.
int runFrames(Runtime& rt, ReplaySession& session, const ProgramOptions& opt, const GameHooks& game,
              MemoryReserve& reserve, FrameTimes& times) {
    try {
        // Setting up reads asset files (sounds, materials, meshes) as the scenes do: the same
        // errors end the run the same way.
        const bool pictures = !opt.screenshot.empty() || opt.benchmark;
        installPlatform(rt,
                        PlatformOptions{opt.headless, pictures, opt.benchmark, opt.quality, opt.sizeGiven});
        if (game.afterStart) game.afterStart(rt);
        rt.scenes().setBuildList(rt.assets().readBuildList());
        std::string start = opt.scene.empty()
                                ? (rt.scenes().buildList().empty() ? "" : rt.scenes().buildList()[0])
                                : rt.scenes().resolve(opt.scene);
        if (start.empty())
            throw LoadError(rt.assets().path("build.json").string() + ": the build list is empty");
        rt.scenes().switchNow(start);

        using Clock = std::chrono::steady_clock;
        auto last = Clock::now();
        HeapTrim trim;
        // One frame, drawn or not; false once a kept ride has no more frames.
        auto frame = [&](bool draw) {
            float dt = 1.0f / 60.0f;
            if (!opt.headless) {
                auto now = Clock::now();
                dt = std::chrono::duration<float>(now - last).count();
                last = now;
                dt = std::clamp(dt, 0.0f, 0.25f);
            }
            const std::optional<float> frameTime = session.frameTime(dt, opt.headless);
            if (!frameTime) return false;
            dt = *frameTime;
            // The CPU clocks are system calls: asked for only when a benchmark wants the figures.
            auto w0 = Clock::now();
            const double c0 = opt.benchmark ? cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) : 0;
            const double t0 = opt.benchmark ? cpuSeconds(CLOCK_THREAD_CPUTIME_ID) : 0;
            rt.setDrawing(draw);
            rt.runFrame(dt);
            rt.setDrawing(true);
            reserve.check();
            if (draw && !opt.headless) trim.afterFrame();
            if (times.firstFrameMs == 0)
                times.firstFrameMs = msSinceProcessStart(firstPresentedAt(rt).value_or(Clock::now()));
            if (opt.benchmark) {
                times.wall.push_back(std::chrono::duration<double, std::milli>(Clock::now() - w0).count());
                times.cpu.push_back((cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - c0) * 1000.0);
                times.threadCpu.push_back((cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - t0) * 1000.0);
            }
            return true;
        };
        // Shown from the game (the card's "回放", the list of kept rides): the next frame is an
        // ordinary one, however long the showing took.
        session.onWatch = [&](const std::filesystem::path& file) {
            showKeptRide(rt, opt, file);
            last = Clock::now();
        };
        // A playback in a window is watched: paused, sped up and left with keys of its own.
        std::optional<PlaybackControls> controls;
        Input keys;
        if (session.playing() && !opt.headless) {
            controls.emplace(rt);
            keys.actions().load(rt.prefs());
        }
        while (!rt.quitRequested() && !gInterrupted) {
            if (opt.seconds && rt.time().unscaledTime() >= *opt.seconds - 1e-9) break;
            if (!controls) {
                if (!frame(true)) break;
                continue;
            }
            keys.beginFrame();
            pumpPlatformEvents(rt, keys);
            controls->read(keys);
            if (controls->leaving()) break;
            if (controls->paused()) {
                rt.drawOnly();
                continue;
            }
            bool more = true;
            for (int i = 0; more && i < controls->speed(); ++i)
                more = frame(i + 1 == controls->speed());
            if (!more) break;
        }
    } catch (const LoadError& e) {
        reserve.refill(); // the error may have been running out of memory
        std::cerr << "freewheel: " << escapeInvalidUtf8(e.what()) << "\n";
        rt.log().write(std::string("Load error: ") + e.what());
        return 1;
    } catch (const std::bad_alloc&) {
        reserve.refill(); // the reserve went to get here
        // The scene is named: loading it is what takes the most.
        const std::string scene = rt.scenes().activeSceneName();
        const std::string what =
            "not enough memory to go on" +
            (scene.empty() ? "" : " in the scene " + rt.assets().path("scenes/" + scene + ".json").string());
        std::cerr << "freewheel: " << escapeInvalidUtf8(what) << "\n";
        rt.log().write("Error: " + what);
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "freewheel: " << escapeInvalidUtf8(e.what()) << "\n";
        rt.log().write(std::string("Error: ") + e.what());
        return 1;
    }
    return 0;
}

nlohmann::json benchmarkFigures(const FrameTimes& t) {
    return {{"frames", t.wall.size()},
            {"wallMedianMs", percentile(t.wall, 0.5)},
            {"wallP99Ms", percentile(t.wall, 0.99)},
            {"wallMaxMs", percentile(t.wall, 1.0)},
            {"cpuMedianMs", percentile(t.cpu, 0.5)},
            {"cpuP99Ms", percentile(t.cpu, 0.99)},
            {"mainThreadCpuMedianMs", percentile(t.threadCpu, 0.5)},
            {"mainThreadCpuP99Ms", percentile(t.threadCpu, 0.99)},
            {"firstFrameMs", t.firstFrameMs}};
}

// The screenshot, the kept ride and the report, after the frames; the exit status.
int finishRun(Runtime& rt, ReplaySession& session, const ProgramOptions& opt, const GameHooks& game,
              MemoryReserve& reserve, const FrameTimes& times, int code) {
    if (code == 0 && !opt.screenshot.empty() && !savePlatformScreenshot(rt, opt.screenshot)) {
        std::cerr << "freewheel: could not write the screenshot " << opt.screenshot << "\n";
        code = 1;
    }
    // The ride is kept first (it needs only the statistics): the whole report walks every object
    // and the log, and a run that has no memory left for it must not lose the ride.
    // Wall-clock figures stay out of the plain report, so that a replay's report can equal its ride's.
    try {
        nlohmann::json stats = {{"stats", game.stats ? game.stats(rt) : nlohmann::json::object()}};
        const JsonReleaseGuard releaseStats(stats);
        session.finish(rt, stats);
        if (!reserve.refill() && !opt.report.empty()) throw std::bad_alloc();
        nlohmann::json report = !opt.report.empty() ? buildReport(rt, game) : std::move(stats);
        const JsonReleaseGuard releaseReport(report);
        reserve.check();
        if (opt.benchmark) {
            report["benchmark"] = benchmarkFigures(times);
            std::cout << "benchmark: " << report["benchmark"].dump() << "\n";
        }
        if (!opt.report.empty()) {
            std::ofstream out(opt.report);
            out << report.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
            if (!out) {
                std::cerr << "freewheel: could not write the report " << opt.report << "\n";
                code = code ? code : 1;
            }
        }
    } catch (const std::bad_alloc&) {
        reserve.refill(); // for the way out: the scene is still to be taken down
        std::cerr << "freewheel: not enough memory for the report"
                  << (opt.report.empty() ? "" : " " + opt.report) << "\n";
        code = 1;
    }
    return code;
}

int runWith(int argc, char** argv, const GameHooks& game, MemoryReserve& reserve) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && args[0] == "prefs")
        return runPrefsCommand(std::vector<std::string>(args.begin() + 1, args.end()), std::cout, std::cerr);

    ProgramOptions opt;
    try {
        opt = parseProgramOptions(args);
    } catch (const std::invalid_argument& e) {
        std::cerr << "freewheel: " << escapeInvalidUtf8(e.what()) << "\n" << programUsage();
        return 2;
    }
    if (opt.help || opt.version) {
        std::cout << (opt.help ? programUsage() : versionLine() + "\n");
        return 0;
    }
    RunInputs in;
    if (const auto stop = readRunInputs(opt, in)) return *stop;

    std::signal(SIGINT, onInterrupt);
    std::signal(SIGTERM, onInterrupt);

    const std::optional<std::string> assets = dataFolder(opt.assets);
    if (!assets) return 1;
    Runtime rt(*assets);
    setUpRuntime(rt, opt, game, args);
    ReplaySession& session = static_cast<ReplaySession&>(rt.addSystem(std::move(in.replay)));
    session.attach(rt, opt.seed, game.rideScene, game.privatePrefs);
    session.saveGame = game.saveState;
    session.restoreGame = game.restoreState;
    addServices(rt, session, opt);
    registerPlatformComponents(rt.classes());
    if (game.registerComponents) game.registerComponents(rt.classes());
    feedInput(rt, session, in.script.get(), opt, game);

    FrameTimes times;
    const int code = runFrames(rt, session, opt, game, reserve, times);
    return finishRun(rt, session, opt, game, reserve, times, code);
}

} // namespace

int runProgram(int argc, char** argv, const GameHooks& game) {
    processStart(); // read the kernel's figure before anything slow runs
    MemoryReserve reserve;
    // What the set-up's own handlers do not take: out of memory, or no thread to be had.
    try {
        return runWith(argc, argv, game, reserve);
    } catch (const std::bad_alloc&) {
        std::cerr << "freewheel: not enough memory to run\n";
    } catch (const std::system_error& e) {
        std::cerr << "freewheel: " << e.what() << "\n";
    }
    return 1;
}

} // namespace fw
