#pragma once
// The freewheel program: command line, start-up, the main loop, the report and the screenshot.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace fw {

class ClassRegistry;
class Host;
class Runtime;

/// What the command line asked for.
struct ProgramOptions {
    bool headless = false;
    std::string scene;             // name or build index; empty: build index 0
    std::string assets;            // empty: the installed folder
    std::string prefs;             // empty: the user's data directory
    std::optional<double> seconds; // stop after this much unscaled time
    std::optional<std::uint32_t> seed;
    std::string input;      // scripted input file
    std::string clock;      // "YYYY-MM-DD HH:MM:SS"
    std::string report;     // JSON report on exit
    std::string screenshot; // PNG of the last frame on exit
    int width = 1280;
    int height = 720;
    bool sizeGiven = false; // --size: else a window fits the display
    bool benchmark = false; // time every frame and print median / 99th percentile
    // The compliance web services (empty: as services.json beside the assets says).
    std::string services;   // base address of both services
    std::string appcode;    // the identity check's access code
    int quality = -1;       // --quality: the picture's quality level (-1: the device's)
    std::string replay;     // play this kept ride back
    bool developer = false; // --dev: the developer keys and the console work
    bool version = false;   // --version: print the version and exit
    bool help = false;      // --help: print the usage and exit
};

/// Parses the options after the program name; throws std::invalid_argument with a clear message.
/// --help and --version are options like the others: the caller answers them.
ProgramOptions parseProgramOptions(const std::vector<std::string>& args);
/// The usage text: the command line's forms, then one line per option.
std::string programUsage();

/// What the game adds to the platform.
struct GameHooks {
    std::function<void(ClassRegistry&)> registerComponents;
    std::function<std::unique_ptr<Host>(Runtime&)> makeHost; // optional
    std::function<void(Runtime&)> afterStart;                // optional, once the runtime is set up
    std::function<nlohmann::json(Runtime&)> stats;           // the report's "stats"
    /// The host calling one of the game's entry points by name (scripted `host` lines);
    /// by default a message call on the named object.
    std::function<void(Runtime&, const std::string& object, const std::string& method,
                       const std::string& arg)>
        hostCallsGame;
    /// Removes what must not leave the machine (personal data) from the report; optional.
    std::function<void(Runtime&, nlohmann::json&)> redactReport;
    std::vector<std::string> privatePrefs; // string preferences a kept ride holds as "(hidden)"
    std::string rideScene; // each stay in this scene is kept as a ride (empty: the whole run is one)
    /// The game's own values that outlive a scene, as text, and back (a kept ride's start); optional.
    std::function<std::string(Runtime&)> saveState;
    std::function<void(Runtime&, const std::string&)> restoreState;
};

/// The whole program; returns the process exit code.
int runProgram(int argc, char** argv, const GameHooks& game);

/// The run's report: scene, frames, clocks, stats, prefs, log, host calls, objects and texts.
nlohmann::json buildReport(Runtime& rt, const GameHooks& game);

} // namespace fw
