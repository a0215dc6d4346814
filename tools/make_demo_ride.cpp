// make_demo_ride: writes the shipped demo ride, the timedemo that `--replay FILE --benchmark` and
// bench/versus_xmoto.sh play, so that a benchmark measures frames of a rider on the move.
//
//   make_demo_ride ASSETS [SECONDS]      (default 600 s; writes ASSETS/rides/demo.fwr)
//
// A ride of the GamePlay scene from its start, on a fresh preference store, seed 1 and a fixed
// local clock, so that the same game writes the same file. The playthrough pilot rides it (it
// jumps each hurdle and ducks each bar from the obstacles' own colliders); what it did, written
// down as an input script, is then ridden again as a plain scripted ride, and that run's kept
// ride is the demo. Both runs must reach the same distance, or nothing is written.
//
// The replay test plays the shipped file back: when the game has changed so that it no longer
// rides the same, run this again.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include <nlohmann/json.hpp>

#include "Pilot.h"
#include "engine/scene/Runtime.h"
#include "game/GameSetup.h"

namespace {

namespace fs = std::filesystem;

/// The program run headless on the ride scene from its start; the report's stats.distance.
double ride(const fs::path& assets, const fs::path& dir, const std::string& seconds, const std::string& store,
            const std::string& script, const std::shared_ptr<playthrough::Record>& pilot) {
    const fs::path report = dir / "report.json";
    std::vector<std::string> args = {"freewheel", "--headless",
                                     "--assets",  assets.string(),
                                     "--scene",   "GamePlay",
                                     "--seed",    "1",
                                     "--seconds", seconds,
                                     "--clock",   "2026-01-01 12:00:00",
                                     "--prefs",   (dir / store).string(),
                                     "--report",  report.string()};
    if (!script.empty()) {
        std::ofstream(dir / "script.txt") << script;
        args.insert(args.end(), {"--input", (dir / "script.txt").string()});
    }
    fw::GameHooks hooks = gameHooks();
    if (pilot)
        hooks.afterStart = [&](fw::Runtime& rt) {
            rt.addSystem(std::make_unique<playthrough::Pilot>(playthrough::PilotOptions{}, pilot));
        };
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    if (fw::runProgram(static_cast<int>(argv.size()), argv.data(), hooks) != 0) return -1;
    std::ifstream in(report);
    const nlohmann::json r = nlohmann::json::parse(in, nullptr, false);
    return r.is_object() ? r["stats"].value("distance", -1.0) : -1.0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::cerr << "usage: make_demo_ride ASSETS [SECONDS]\n";
        return 2;
    }
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const fs::path assets = argv[1];
    const std::string seconds = argc > 2 ? argv[2] : "600";
    const fs::path dir = fs::temp_directory_path() / ("make-demo-ride-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);

    auto pilot = std::make_shared<playthrough::Record>();
    const double piloted = ride(assets, dir, seconds, "pilot.db", "", pilot);
    const double scripted = ride(assets, dir, seconds, "ride.db", pilot->script, nullptr);
    int code = 0;
    if (piloted <= 0 || std::abs(piloted - scripted) > 0.01) {
        std::cerr << "make_demo_ride: the pilot rode " << piloted << " m, its script " << scripted
                  << " m; nothing written\n";
        code = 1;
    } else {
        const fs::path out = assets / "rides" / "demo.fwr";
        fs::create_directories(out.parent_path());
        fs::copy_file(dir / "ride.db-replays" / "ride-1.fwr", out, fs::copy_options::overwrite_existing);
        std::cout << out.string() << ": " << seconds << " s, " << scripted << " m, " << pilot->crashes.size()
                  << " crashes, " << pilot->obstaclesMet << " obstacles\n";
    }
    fs::remove_all(dir);
    return code;
}
