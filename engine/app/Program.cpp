/*
 * Runs the game from the command line: it parses the options, sets up a Runtime with preferences,
 * device, host and platform systems, then steps frames until a time limit, a quit request or a
 * signal ends the loop, and reports the outcome. The game joins in through GameHooks, which are
 * optional: its host and component classes come before the first scene, its stats go into the
 * report. Apart from the prefs command, the result is 2 for bad options or an input script that
 * fails to load, 1 for a failed run, screenshot or report, and 0 otherwise.
 */
#include "engine/app/Program.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <csignal>
#include <ctime>
#include <fstream>
#include <iostream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/app/Device.h"
#include "engine/app/Host.h"
#include "engine/app/LocalClock.h"
#include "engine/app/Platform.h"
#include "engine/app/Random.h"
#include "engine/input/InputScript.h"
#include "engine/prefs/PrefsCommand.h"
#include "engine/prefs/Preferences.h"
#include "engine/prefs/SqlitePreferences.h"
#include "engine/reflect/AssetStore.h"
#include "engine/reflect/SceneFile.h"
#include "engine/scene/Runtime.h"

namespace fw {

namespace {

const char* kUsage =
    "usage: freewheel [options]\n"
    "       freewheel prefs list|get KEY|set KEY int|float|string VALUE|clear [--prefs FILE]\n"
    "options:\n"
    "  --headless              no window (renders offscreen only for a screenshot)\n"
    "  --scene NAME|INDEX      start scene (default: build index 0)\n"
    "  --assets DIR            asset folder\n"
    "  --prefs FILE            preference database\n"
    "  --seconds S             stop after S seconds of unscaled time\n"
    "  --seed N                seed the random generator\n"
    "  --input FILE            scripted input\n"
    "  --clock \"YYYY-MM-DD HH:MM:SS\"  start the local clock at that moment\n"
    "  --report FILE           on exit, write a JSON report\n"
    "  --screenshot FILE       on exit, write the last frame as PNG\n"
    "  --size WxH              window or offscreen size (default 1280x720)\n"
    "  --benchmark             time every frame; print the median and 99th percentile\n"
    "  --quality N             quality level 0 (fast) or 1 (every effect), over the device's choice\n";

double parseNumber(const std::string& flag, const std::string& v) {
    try {
        std::size_t used = 0;
        double d = std::stod(v, &used);
        // stod stops at the first character it cannot use, so the length check refuses "5s".
        // Writing !(d >= 0) also refuses NaN, and the upper limit refuses infinity.
        if (used != v.size() || !(d >= 0) || d > 1e9) throw std::invalid_argument(v);
        return d;
    } catch (const std::exception&) {
        // Errors thrown by stod itself end here too, so every bad number gives the same message
        // with its flag.
        throw std::invalid_argument(flag + ": expected a non-negative number, got '" + v + "'");
    }
}

// Readings are useful in pairs: the loop takes one before and one after runFrame on the same clock
// and keeps the difference.
double cpuSeconds(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Takes the nearest rank without interpolating; the vector is a copy because it gets sorted. With
// 10 values, p = 0.99 gives 0.99 * 9 + 0.5 = 9.41, so index 9, the largest; p = 0.5 gives index 5,
// the upper of the middle two. No values give 0.
double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    std::size_t i = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

// The handler only sets a flag, which is about all a signal handler may do. The frame loop reads
// it between frames, so an interrupted run still gets its screenshot and report.
volatile std::sig_atomic_t gInterrupted = 0;
extern "C" void onInterrupt(int) { gInterrupted = 1; }

} // namespace

ProgramOptions parseProgramOptions(const std::vector<std::string>& args) {
    ProgramOptions o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves the loop's own index on, so that the value is not read as an option next. Whatever
        // follows is taken as the value, even if it begins with "--".
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw std::invalid_argument(a + " needs a value");
            return args[++i];
        };
        if (a == "--headless") o.headless = true;
        else if (a == "--benchmark") o.benchmark = true;
        else if (a == "--quality") {
            const std::string& v = value();
            if (v != "0" && v != "1" && v != "2")
                throw std::invalid_argument("--quality: expected 0, 1 or 2, got '" + v + "'");
            o.quality = v[0] - '0';
        }
        else if (a == "--scene") o.scene = value();
        else if (a == "--assets") o.assets = value();
        else if (a == "--prefs") o.prefs = value();
        else if (a == "--seconds") o.seconds = parseNumber(a, value());
        else if (a == "--seed") {
            const std::string& v = value();
            std::uint32_t s = 0;
            // For an unsigned type from_chars accepts no sign and reports overflow, so "-1" and
            // "4294967296" are both refused.
            auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), s);
            if (ec != std::errc() || p != v.data() + v.size())
                throw std::invalid_argument("--seed: expected a whole number from 0 to 4294967295, got '" + v + "'");
            o.seed = s;
        } else if (a == "--input") o.input = value();
        else if (a == "--clock") {
            o.clock = value();
            // Checked here so that runProgram can parse the text again and use the result without
            // a test.
            if (!LocalClock::parse(o.clock))
                throw std::invalid_argument("--clock: expected \"YYYY-MM-DD HH:MM:SS\", got '" + o.clock + "'");
        } else if (a == "--report") o.report = value();
        else if (a == "--screenshot") o.screenshot = value();
        else if (a == "--size") {
            const std::string& v = value();
            int w = 0, h = 0;
            char x = 0, extra = 0;
            // The fourth conversion only succeeds when something follows the height: "1280x720"
            // gives 3 and passes, "1280x720p" gives 4 and is refused.
            if (std::sscanf(v.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || x != 'x' || w < 16 || h < 16 ||
                w > 8192 || h > 8192)
                throw std::invalid_argument("--size: expected WxH such as 1280x720, got '" + v + "'");
            o.width = w;
            o.height = h;
        } else if (a == "--help" || a == "-h") throw std::invalid_argument("");
        else throw std::invalid_argument("unknown option '" + a + "'");
    }
    return o;
}

// Gathers the state left at the end of the run into one JSON object. It is called after the loop,
// also when the run has failed.
nlohmann::json buildReport(Runtime& rt, const GameHooks& game) {
    using nlohmann::json;
    json r;
    r["scene"] = rt.scenes().activeSceneName();
    r["sceneIndex"] = rt.scenes().activeSceneIndex();
    r["frames"] = rt.time().frameCount();
    r["gameTime"] = rt.time().time();
    r["unscaledTime"] = rt.time().unscaledTime();
    r["timeScale"] = rt.time().timeScale();
    r["stats"] = game.stats ? game.stats(rt) : json::object();
    json prefs = json::object();
    for (const auto& e : rt.prefs().entries()) {
        json v;
        // Each kind is assigned separately so that numbers stay numbers in the JSON and strings
        // stay strings.
        switch (e.kind) {
        case PrefEntry::Kind::Int: v = e.i; break;
        case PrefEntry::Kind::Float: v = e.f; break;
        case PrefEntry::Kind::String: v = e.s; break;
        }
        prefs[e.key] = {{"type", std::string(kindName(e.kind))}, {"value", v}};
    }
    r["prefs"] = prefs;
    r["log"] = rt.log().lines();
    json calls = json::array();
    // Only a RecordingHost has calls to list; with another host the array stays empty. Calls it
    // has already dropped are not in it.
    if (auto* host = dynamic_cast<RecordingHost*>(&rt.host()))
        for (const auto& c : host->calls()) calls.push_back({{"method", c.method}, {"args", c.args}});
    r["hostCalls"] = calls;
    json objects = json::array();
    json texts = json::object();
    rt.forEachObject([&](GameObject& o) {
        // An object that is inactive, itself or through a parent, appears in neither objects nor
        // texts.
        if (!o.activeInHierarchy()) return;
        Vec3 p = o.transform().position();
        std::string path = o.path();
        objects.push_back({{"path", path}, {"tag", o.tag()}, {"position", {p.x, p.y, p.z}}});
        for (const auto& c : o.components())
            if (c->isRunning())
                if (const std::string* t = c->displayedText()) texts[path] = *t;
    });
    r["objects"] = objects;
    r["texts"] = texts;
    return r;
}

int runProgram(int argc, char** argv, const GameHooks& game) {
    // Taken before everything else, so that firstFrameMs includes the set-up and the loading of
    // the first scene.
    const auto startedAt = std::chrono::steady_clock::now();
    std::vector<std::string> args(argv + 1, argv + argc);
    // Handled before the options are parsed, since the parser would refuse "prefs" as an unknown
    // option.
    if (!args.empty() && args[0] == "prefs")
        return runPrefsCommand(std::vector<std::string>(args.begin() + 1, args.end()), std::cout, std::cerr);

    ProgramOptions opt;
    try {
        opt = parseProgramOptions(args);
    } catch (const std::invalid_argument& e) {
        // An empty message is how the parser signals --help: the usage is printed without an error
        // and the result is 0.
        if (*e.what()) std::cerr << "freewheel: " << e.what() << "\n";
        std::cerr << kUsage;
        return *e.what() ? 2 : 0;
    }

    // Installed before the set-up: a signal that arrives during loading is remembered and ends the
    // loop before its first frame.
    std::signal(SIGINT, onInterrupt);
    std::signal(SIGTERM, onInterrupt);

    Runtime rt(opt.assets);
    rt.setHeadless(opt.headless);
    rt.screen().width = opt.width;
    rt.screen().height = opt.height;
    if (opt.seed) rt.random().seed(*opt.seed);
    rt.setPrefs(SqlitePreferences::open(opt.prefs.empty() ? defaultPrefsPath() : opt.prefs, rt.log()));
    {
        auto device = std::make_unique<DesktopDevice>();
        // setHeadless belongs to DesktopDevice, not to the Device interface, so it is called
        // before ownership passes to the runtime.
        device->setHeadless(opt.headless);
        rt.setDevice(std::move(device));
    }
    // The clock lives in the device, so this has to follow setDevice.
    if (!opt.clock.empty()) rt.device().clock().startAt(*LocalClock::parse(opt.clock));
    if (game.makeHost) rt.setHost(game.makeHost(rt));

    // Platform and game classes are both registered before the start scene is switched to below.
    registerPlatformComponents(rt.classes());
    if (game.registerComponents) game.registerComponents(rt.classes());
    const bool pictures = !opt.screenshot.empty() || opt.benchmark;
    installPlatform(rt, PlatformOptions{opt.headless, pictures, opt.benchmark, opt.quality});
    if (game.afterStart) game.afterStart(rt);

    std::unique_ptr<InputScriptPlayer> script;
    // Loaded before the loop, so a bad script ends the program before any frame runs and without a
    // report.
    if (!opt.input.empty()) {
        try {
            script = std::make_unique<InputScriptPlayer>(loadInputScript(opt.input));
        } catch (const std::exception& e) {
            std::cerr << "freewheel: " << e.what() << "\n";
            return 2;
        }
    }
    // The callbacks set here hold references to locals of this function, so they must not be
    // called after it returns.
    rt.onInputRead = [&](Runtime& r) {
        if (!opt.headless) pumpPlatformEvents(r);
        // The script follows unscaled time, so its timing does not depend on the game's time
        // scale.
        if (script) script->update(r.time().unscaledTime(), r.input());
    };
    if (script) {
        script->onButtonDown = [&](const std::string& name) { scriptButton(rt, name, true); };
        script->onButtonUp = [&](const std::string& name) { scriptButton(rt, name, false); };
        script->onText = [&](const std::string& name, const std::string& text) { scriptText(rt, name, text); };
        script->onHost = [&](const std::string& object, const std::string& method, const std::optional<std::string>& arg) {
            // A game with this hook handles host calls entirely by itself. Otherwise the call
            // becomes a message to the named object, and a missing object or receiver is only
            // logged, without ending the run. A missing argument is passed as "".
            if (game.hostCallsGame) {
                game.hostCallsGame(rt, object, method, arg.value_or(""));
                return;
            }
            GameObject* target = rt.find(object);
            if (!target || !target->sendMessage(method, arg.value_or("")))
                rt.log().write("Host call " + object + "." + method + " found no receiver");
        };
    }

    // Process CPU time adds up the software rasteriser's threads; the main thread's is the game's.
    std::vector<double> frameWall, frameCpu, frameThreadCpu;
    double firstFrameMs = 0;   // from the program's start to the end of its first frame
    int code = 0;
    try {
        // Reading the build list and resolving the scene happen inside the try, so their
        // exceptions also end in code 1 and a report.
        rt.scenes().setBuildList(rt.assets().readBuildList());
        // Without --scene the first entry of the build list is used; an empty list gives "", which
        // is refused below.
        std::string start = opt.scene.empty() ? (rt.scenes().buildList().empty() ? "" : rt.scenes().buildList()[0])
                                              : rt.scenes().resolve(opt.scene);
        if (start.empty()) throw LoadError(rt.assets().path("build.json").string() + ": the build list is empty");
        rt.scenes().switchNow(start);

        using Clock = std::chrono::steady_clock;
        // Set after the scene has been loaded, so that loading time does not count towards the
        // first frame's step.
        auto last = Clock::now();
        while (!rt.quitRequested() && !gInterrupted) {
            // Summed steps can land a hair below S through rounding; the small tolerance keeps
            // that from costing an extra frame. With --seconds 0 no frame runs at all.
            if (opt.seconds && rt.time().unscaledTime() >= *opt.seconds - 1e-9) break;
            // Headless runs keep this fixed step however long a frame takes, so the steps do not
            // depend on the machine's speed.
            float dt = 1.0f / 60.0f;
            if (!opt.headless) {
                auto now = Clock::now();
                dt = std::chrono::duration<float>(now - last).count();
                last = now;
                // Limits the step after a stall: if 3 s pass between frames, the game advances by
                // only 0.25 s.
                dt = std::clamp(dt, 0.0f, 0.25f);
            }
            auto w0 = Clock::now();
            const double c0 = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
            const double t0 = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
            rt.runFrame(dt);
            // Zero stands for "not measured yet", so only the first frame sets it. It stays 0 in
            // the report if no frame was completed.
            if (firstFrameMs == 0)
                firstFrameMs = std::chrono::duration<double, std::milli>(Clock::now() - startedAt).count();
            if (opt.benchmark) {
                frameWall.push_back(std::chrono::duration<double, std::milli>(Clock::now() - w0).count());
                // This can exceed the wall time of the same frame when several threads work at
                // once.
                frameCpu.push_back((cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - c0) * 1000.0);
                frameThreadCpu.push_back((cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - t0) * 1000.0);
            }
        }
    } catch (const LoadError& e) {
        std::cerr << "freewheel: " << e.what() << "\n";
        // Also written to the log because the report includes the log's lines, so a failed run
        // carries its reason there.
        rt.log().write(std::string("Load error: ") + e.what());
        code = 1;
    } catch (const std::exception& e) {
        std::cerr << "freewheel: " << e.what() << "\n";
        rt.log().write(std::string("Error: ") + e.what());
        code = 1;
    }

    // After a failed run no screenshot is tried, but the report below is still written.
    if (code == 0 && !opt.screenshot.empty() && !savePlatformScreenshot(rt, opt.screenshot)) {
        std::cerr << "freewheel: could not write the screenshot " << opt.screenshot << "\n";
        code = 1;
    }
    nlohmann::json report = buildReport(rt, game);
    report["firstFrameMs"] = firstFrameMs;
    if (opt.benchmark) {
        // If no frame ran, the lists are empty and all these figures are 0.
        nlohmann::json b = {{"frames", frameWall.size()},
                            {"wallMedianMs", percentile(frameWall, 0.5)},
                            {"wallP99Ms", percentile(frameWall, 0.99)},
                            {"cpuMedianMs", percentile(frameCpu, 0.5)},
                            {"cpuP99Ms", percentile(frameCpu, 0.99)},
                            {"mainThreadCpuMedianMs", percentile(frameThreadCpu, 0.5)},
                            {"mainThreadCpuP99Ms", percentile(frameThreadCpu, 0.99)},
                            {"firstFrameMs", firstFrameMs}};
        report["benchmark"] = b;
        std::cout << "benchmark: " << b.dump() << "\n";
    }
    if (!opt.report.empty()) {
        std::ofstream out(opt.report);
        out << report.dump(2) << "\n";
        // A file that could not be opened leaves the stream in a failed state, so this one check
        // after the write catches that too.
        if (!out) {
            std::cerr << "freewheel: could not write the report " << opt.report << "\n";
            code = code ? code : 1;
        }
    }
    return code;
}

} // namespace fw
