#include "layering/Layers.h"

#include <algorithm>
#include <fstream>
#include <regex>

namespace layering {

namespace fs = std::filesystem;

const LayerOrder& freewheelLayers() {
    static const LayerOrder order{
        // The engine, bottom first.
        {
            "math",
            "app", // small services: log, random, clock, device, host, text
            "prefs",
            "input",   // keys, actions, scripts, gamepads
            "time",    // the clocks and timed routines
            "reflect", // field descriptions, the component classes, JSON files
            "scene",   // objects, the runtime and its frame, scene files
            "net", "audio", "physics", "render", "ui",
            "replay",  // records and plays back runs
            "program", // wires every module together
        },
        // The game, bottom first.
        {
            "core", // the event bus, the behaviour base, helpers, preference keys
            "audio",
            "host", // the bridge to the host activity, publisher hooks, device set-up
            "uikit",
            "track",
            "hud",
            "ride",
            "compliance",
            "menus",
        },
    };
    return order;
}

std::vector<Include> includesUnder(const fs::path& root) {
    static const std::regex include(R"re(^\s*#\s*include\s*"((engine|game)/[^"]+)")re");
    std::vector<Include> out;
    for (const char* top : {"engine", "game"}) {
        if (!fs::exists(root / top)) continue;
        for (const auto& e : fs::recursive_directory_iterator(root / top)) {
            if (!e.is_regular_file()) continue;
            std::ifstream in(e.path());
            std::string text;
            for (int n = 1; std::getline(in, text); ++n)
                if (std::smatch m; std::regex_search(text, m, include))
                    out.push_back({fs::relative(e.path(), root).generic_string(), n, m[1]});
        }
    }
    std::sort(out.begin(), out.end(), [](const Include& a, const Include& b) {
        return a.file != b.file ? a.file < b.file : a.line < b.line;
    });
    return out;
}

std::string folderOf(std::string_view path) {
    const std::string p = fs::path(path).lexically_normal().generic_string();
    const std::size_t first = p.find('/');
    if (first == std::string::npos) return "";
    const std::string top = p.substr(0, first);
    if (top != "engine" && top != "game") return "";
    const std::size_t second = p.find('/', first + 1);
    if (second == std::string::npos) return top == "game" ? "game" : "";
    return p.substr(0, second);
}

namespace {

// The folder's place in its list; the game's top files stand above every subsystem; -1: none.
int rankOf(const std::string& folder, const LayerOrder& order) {
    if (folder == "game") return static_cast<int>(order.game.size());
    const bool engine = folder.starts_with("engine/");
    const std::vector<std::string>& list = engine ? order.engine : order.game;
    const std::string name = folder.substr(folder.find('/') + 1);
    const auto it = std::find(list.begin(), list.end(), name);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

bool isPrivate(const std::string& target) {
    return fs::path(target).lexically_normal().generic_string().find("/detail/") != std::string::npos;
}

} // namespace

std::vector<std::string> layeringFaults(const std::vector<Include>& includes, const LayerOrder& order) {
    std::vector<std::string> faults;
    for (const Include& inc : includes) {
        const std::string where =
            inc.file + ":" + std::to_string(inc.line) + " includes " + inc.target + ": ";
        const std::string from = folderOf(inc.file), to = folderOf(inc.target);
        if (from.empty() || to.empty()) {
            faults.push_back(where + "outside the engine's and the game's folders");
            continue;
        }
        if (from == to) continue; // a folder's own headers, private ones too
        if (isPrivate(inc.target)) {
            faults.push_back(where + "private to " + to);
            continue;
        }
        const bool fromEngine = from.starts_with("engine/"), toEngine = to.starts_with("engine/");
        if (fromEngine && !toEngine) {
            faults.push_back(where + "the engine knows nothing of the game");
            continue;
        }
        if (!fromEngine && toEngine) {
            if (rankOf(to, order) < 0) faults.push_back(where + to + " has no layer");
            continue; // the game stands on the whole engine
        }
        const int fromRank = rankOf(from, order), toRank = rankOf(to, order);
        if (fromRank < 0 || toRank < 0)
            faults.push_back(where + (fromRank < 0 ? from : to) + " has no layer");
        else if (toRank > fromRank)
            faults.push_back(where + to + " stands above " + from);
    }
    return faults;
}

} // namespace layering
