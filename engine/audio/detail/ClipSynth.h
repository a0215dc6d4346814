#pragma once
// The small synthesiser that makes the game's clips from their recipes.
#include "engine/audio/detail/AudioClip.h"
#include "engine/audio/detail/ClipRecipe.h"

namespace fw {

/// Renders a recipe into a clip: the same recipe always gives the same samples. Loops come out
/// seamless (the last sample runs into the first); one-shots start and end at silence.
AudioClip synthesize(const ClipRecipe& recipe);

} // namespace fw
