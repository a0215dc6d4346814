#pragma once
// Where the game's data (scenes, templates, sounds, textures) lives when the command line names
// no folder. Nothing absolute is built into the program: it looks where it was started from.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace fw {

/// The file a build tree writes beside its programs: one line, the source tree's asset folder.
inline constexpr const char* kBuildTreeMarker = "freewheel-assets.txt";

/// The data folder that goes with this program, first found of: $FREEWHEEL_ASSETS; the folder
/// named by the build tree's marker file beside the program; ../share/freewheel beside the
/// program (an installed one). Every place looked at is added to `looked`, for the error.
std::optional<std::filesystem::path> findDataFolder(std::vector<std::string>& looked);

/// The same for a program whose start-up reports nothing: empty when none is found.
std::filesystem::path defaultDataFolder();

} // namespace fw
