#pragma once
// The freewheel program run headless with the game's own assets, a preference store of its own
// and a script written on the spot; the run's report read back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>

#include <nlohmann/json.hpp>

namespace testsupport {

class GameRun {
  public:
    GameRun() {
        char tmpl[] = "/tmp/freewheel-game-run-XXXXXX";
        dir_ = mkdtemp(tmpl);
    }
    ~GameRun() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    /// Runs freewheel with these arguments on this run's store; returns the exit code. Under the
    /// sanitizers the program's leak check follows the suite's (a run that draws loads and
    /// unloads the software GL driver, whose allocations cannot be told apart from ours).
    int run(const std::string& args) const {
        const std::string cmd = std::string("LSAN_OPTIONS='") + FREEWHEEL_LSAN_OPTIONS +
                                "' SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " + FREEWHEEL_BINARY +
                                " " + args + " --prefs " + (dir_ / "p.db").string() + " > " +
                                (dir_ / "out.txt").string() + " 2>&1";
        const int status = std::system(cmd.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    void setInt(const std::string& key, int value) const {
        ASSERT_EQ(run("prefs set " + key + " int " + std::to_string(value)), 0);
    }
    void setFloat(const std::string& key, float value) const {
        ASSERT_EQ(run("prefs set " + key + " float " + std::to_string(value)), 0);
    }
    /// A headless run of `scene` for `seconds` with this script; its report, or null when the
    /// run failed. `extra` goes on the command line (such as --dev).
    nlohmann::json report(const std::string& scene, const std::string& script, double seconds,
                          const std::string& extra = "", int seed = 1) const {
        std::ofstream(dir_ / "script.txt") << script;
        const int code =
            run("--headless --assets " FREEWHEEL_ASSETS " --scene " + scene + " --seed " +
                std::to_string(seed) + " --seconds " + std::to_string(seconds) + " --input " +
                (dir_ / "script.txt").string() + " --report " + (dir_ / "r.json").string() + " " + extra);
        std::ifstream in(dir_ / "r.json");
        if (code != 0 || !in) return nullptr;
        return nlohmann::json::parse(in, nullptr, false);
    }
    std::filesystem::path path(const std::string& name) const { return dir_ / name; }

    /// An active object of that hierarchy path in the report.
    static bool shows(const nlohmann::json& report, const std::string& path) {
        for (const auto& o : report["objects"])
            if (o["path"] == path) return true;
        return false;
    }
    /// The stored preference, or null.
    static nlohmann::json pref(const nlohmann::json& report, const std::string& key) {
        const auto& p = report["prefs"];
        return p.contains(key) ? p[key]["value"] : nlohmann::json();
    }

  private:
    std::filesystem::path dir_;
};

} // namespace testsupport
