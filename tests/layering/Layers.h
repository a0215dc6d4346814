#pragma once
// The layers of the engine's and the game's folders, and the check that every include runs
// downwards and reaches only another folder's public headers.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace layering {

/// Bottom first: a folder may include only the folders before it in its list (and itself).
/// The engine knows nothing of the game; the files at game/'s top stand above every subsystem.
struct LayerOrder {
    std::vector<std::string> engine; // folder names under engine/
    std::vector<std::string> game;   // folder names under game/
};

/// The order the sources follow.
const LayerOrder& freewheelLayers();

struct Include {
    std::string file; // relative to the source root, "engine/scene/Runtime.h"
    int line;
    std::string target; // as written, "engine/input/Input.h"
};

/// The project's includes ("engine/..." and "game/...") of every file below root/engine and
/// root/game, paths relative to root.
std::vector<Include> includesUnder(const std::filesystem::path& root);

/// The folder a path belongs to: "engine/scene", "game/hud", or "game" for the files at game/'s
/// top; "" for a path outside both.
std::string folderOf(std::string_view path);

/// Every include that breaks the order, one message each naming file, line and target: an
/// include of a folder at or above the includer's, of the game from the engine, of a folder
/// without a layer, or of another folder's private headers (below its detail/).
std::vector<std::string> layeringFaults(const std::vector<Include>& includes, const LayerOrder& order);

} // namespace layering
