#pragma once
// Plays every sound of a scene by name, on request through the event bus: one-shots from a
// table on a small pool of sources, loops on child objects found by their names, and the global
// mute switch.
#include <string_view>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handles.h"
#include "game/audio/SoundsAndName.h"
#include "game/core/ToviEvents.h"

class SoundController : public fw::Component {
  public:
    std::vector<fw::ComponentRef<fw::AudioSource>> audioSources; // the one-shot pool, in order
    std::vector<fw::ComponentRef<fw::AudioSource>> loopSounds;   // the looping sounds, in order
    std::vector<SoundsAndName> SingleShotSounds;                 // the one-shot table

    void onCreate() override;     // settles the pool and the loops
    void onActivate() override;   // subscribes the five handlers, applies the volumes
    void onDeactivate() override; // and removes them

    /// Plays every table entry whose name contains the sender's text.
    void playSingleShotSoundFromName(const ToviSender& sender, const ToviEventArgs& args);
    /// Starts every loop whose object's name contains the sender's text.
    void playLoopSoundFromName(const ToviSender& sender, const ToviEventArgs& args);
    /// Stops every loop whose object's name contains the sender's text.
    void stopLoopSoundFromName(const ToviSender& sender, const ToviEventArgs& args);
    /// Full listener volume.
    void StartMusic(const ToviSender& sender, const ToviEventArgs& args);
    /// Listener volume 0: silences every sound, not only music.
    void StopMusic(const ToviSender& sender, const ToviEventArgs& args);

    /// The player's music and effects volumes, in percent (default 100), kept under these keys.
    static constexpr const char* kMusicVolumeKey = "MusicVolume";
    static constexpr const char* kSoundVolumeKey = "SoundVolume";
    /// Applies the stored volumes to every source: music (LoopSounds::isMusic) takes the music
    /// volume, everything else the effects volume.
    void applyVolumes();
    /// The same for every sound controller running in the runtime.
    static void ApplyVolumes(fw::Runtime& rt);
    /// True while sound is muted (MuteSound until playSound); the mute outlives scene loads.
    static bool IsMuted(fw::Runtime& rt);

    /// Set-up aid: renames the object, collects every source below it as a loop, loops them all.
    void SetUpData();
    /// Plays a clip on the first idle pool source at that volume, or on the first source when all are busy.
    void PlaySingleSoundFromAuidoSourceList(const fw::AssetRef& clip, float volume);

    void describe(fw::FieldVisitor& f) override;

  private:
    void collectLoopSounds();
    void setListenerVolume(float volume);
};
