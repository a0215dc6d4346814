#pragma once
// Made clips kept on disk in the user's cache folder (engine/app/CacheFolder.h), so that a clip is
// synthesised once per machine rather than once per run. A clip file is keyed by a fingerprint of its recipe
// and of the synthesiser; a missing, stale or damaged file is simply made again.
#include <cstdint>
#include <filesystem>
#include <optional>

#include "engine/audio/detail/AudioClip.h"
#include "engine/audio/detail/ClipRecipe.h"

namespace fw {

/// Changes whenever anything that decides the clip's samples changes.
std::uint64_t recipeFingerprint(const ClipRecipe& recipe);

/// The clip stored for this recipe in folder, or nothing when there is no sound file of it.
/// Without samples: its format and length only, from a file that holds the whole clip.
std::optional<AudioClip> loadCachedClip(const std::filesystem::path& folder, const ClipRecipe& recipe,
                                        bool withSamples = true);
/// Stores the clip (atomically: readers see the whole file or none); false when it cannot.
bool storeCachedClip(const std::filesystem::path& folder, const ClipRecipe& recipe, const AudioClip& clip);

/// The clip from the cache folder, or synthesised (and stored) when the cache has none.
AudioClip makeClip(const ClipRecipe& recipe);
/// The clip's format and length without its samples, from the cache file's header where there
/// is one (else made, stored, and its samples let go).
AudioClip makeClipOutline(const ClipRecipe& recipe);

} // namespace fw
