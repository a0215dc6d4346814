#pragma once
// The audio module: audio sources, the listener volume and the game's synthesised clips.
namespace fw {

class AudioSystem;
class ClassRegistry;
class Runtime;

/// Registers AudioSource under its name in scene files.
void registerAudioComponents(ClassRegistry& classes);
/// Adds the audio system (once) with the clips of the asset folder's audio/clips.json (or the
/// installed one when that folder has none), and makes scene files check clip names against it.
/// Throws LoadError when the clips file is bad.
AudioSystem& installAudio(Runtime& rt);
/// The runtime's audio system, or nullptr when none is installed.
AudioSystem* audioOf(Runtime& rt);

} // namespace fw
