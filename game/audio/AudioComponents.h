#pragma once
// The game's audio components: the sound controller and the background music handler.

namespace fw {
class ClassRegistry;
}

/// Registers SoundController and BgMusicHandler by the names scene files use.
void registerAudioGameComponents(fw::ClassRegistry& classes);
