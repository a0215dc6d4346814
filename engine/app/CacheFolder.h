#pragma once
// The user's cache folder: things this program made once and may make again (synthesised
// clips, linked shader programs). Deleting it loses nothing but time.
#include <filesystem>
#include <initializer_list>
#include <string_view>

namespace fw {

/// $FREEWHEEL_CACHE, else $XDG_CACHE_HOME/freewheel, else ~/.cache/freewheel; empty when none
/// of them is an absolute path.
std::filesystem::path userCacheFolder();

/// Writes the parts one after the other into file, making its folders. Another process may
/// write the same file at once: each writes a file of its own and renames it into place, so a
/// reader finds all of one or none. False when it cannot.
bool writeCacheFile(const std::filesystem::path& file, std::initializer_list<std::string_view> parts);

} // namespace fw
