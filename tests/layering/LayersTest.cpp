// The engine's folders stand in layers, and every include runs downwards (or within a layer):
// a folder that includes one above it, or any of the game, fails here with the file and line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Bottom first. The scene core (objects, their reflection, their clock and their input) is one
// layer: its folders need each other (the runtime owns the input; the gamepads and the key map
// are a runtime system and read the preference store).
const std::map<std::string, int> kLayers = {
    {"math", 0},
    {"app", 1},                                           // small services: log, random, clock, device, host
    {"prefs", 2},
    {"scene", 3},   {"reflect", 3}, {"time", 3}, {"input", 3},
    {"physics", 4}, {"render", 4},  {"audio", 4}, {"net", 4},
    {"ui", 5},
    {"program", 6}, {"replay", 6},                        // wires every module together; records and plays back its runs
};

fs::path sourceRoot() { return fs::path(FREEWHEEL_ASSETS).parent_path(); }

struct Include {
    std::string file;
    int line;
    std::string target;   // "engine/<folder>/..." or "game/..."
};

std::vector<Include> projectIncludes(const fs::path& folder) {
    static const std::regex include(R"re(^\s*#\s*include\s*"((engine|game)/[^"]+)")re");
    std::vector<Include> out;
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
        if (!e.is_regular_file()) continue;
        std::ifstream in(e.path());
        std::string text;
        for (int n = 1; std::getline(in, text); ++n)
            if (std::smatch m; std::regex_search(text, m, include))
                out.push_back({fs::relative(e.path(), sourceRoot()).string(), n, m[1]});
    }
    return out;
}

TEST(Layers, EveryEngineFolderHasALayer) {
    for (const auto& e : fs::directory_iterator(sourceRoot() / "engine"))
        if (e.is_directory()) {
            EXPECT_TRUE(kLayers.count(e.path().filename().string())) << e.path().filename();
        }
}

TEST(Layers, EngineIncludesRunDownwardsOnly) {
    int checked = 0;
    for (const auto& [folder, layer] : kLayers) {
        if (!fs::exists(sourceRoot() / "engine" / folder)) continue;
        for (const Include& inc : projectIncludes(sourceRoot() / "engine" / folder)) {
            ++checked;
            const std::string where = inc.file + ":" + std::to_string(inc.line) + " includes " + inc.target;
            if (inc.target.starts_with("game/")) {
                ADD_FAILURE() << where << ": the engine knows nothing of the game";
                continue;
            }
            const std::string to = inc.target.substr(7, inc.target.find('/', 7) - 7);
            const auto target = kLayers.find(to);
            if (target == kLayers.end())
                ADD_FAILURE() << where << ": a folder without a layer";
            else if (target->second > layer)
                ADD_FAILURE() << where << ": engine/" << to << " stands above engine/" << folder;
        }
    }
    EXPECT_GT(checked, 100) << "the engine's sources were not found under " << sourceRoot();
}

} // namespace
