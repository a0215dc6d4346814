#pragma once
// The user's cache folder: things this program made once and may make again (synthesised
// clips, linked shader programs). Deleting it loses nothing but time.
#include <filesystem>

namespace fw {

/// $FREEWHEEL_CACHE, else $XDG_CACHE_HOME/freewheel, else ~/.cache/freewheel; empty when none
/// of them is an absolute path.
std::filesystem::path userCacheFolder();

} // namespace fw
