#pragma once
// A component that plays clips: its own clip (played, stopped, looped) and one-shots on top.
//
// A source is heard only while it runs (enabled, on an active object); stopping to run stops
// its sounds. Volume and pitch apply at once to everything it is playing, one-shots included.
#include <algorithm>
#include <string_view>

#include "engine/audio/detail/Mixer.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/Component.h"

namespace fw {

class AudioSystem;

class AudioSource : public Component {
  public:
    void describe(FieldVisitor& f) override;
    void onActivate() override;   // plays the clip if playOnAwake
    void onDeactivate() override; // stops everything
    void lateTick() override;     // follows fields set from outside

    const AssetRef& clip() const { return clip_; }
    void setClip(AssetRef clip) { clip_ = std::move(clip); } // heard from the next play()
    float volume() const { return volume_; }
    void setVolume(float volume); // clamped to [0, 1]
    /// The player's volume for this kind of sound (music or effects), on top of the source's own.
    float mix() const { return mix_; }
    void setMix(float mix) { mix_ = std::clamp(mix, 0.0f, 1.0f); }
    float pitch() const { return pitch_; }
    void setPitch(float pitch);
    bool loop() const { return loop_; }
    void setLoop(bool loop);
    bool playOnAwake() const { return playOnAwake_; }
    void setPlayOnAwake(bool play) { playOnAwake_ = play; }

    /// Starts the clip from its beginning (restarting it if it plays); one-shots go on.
    void play();
    /// Stops the clip and every one-shot of this source.
    void stop();
    /// Plays a clip once on top of whatever plays, at volumeScale × the source's volume.
    void playOneShot(const AssetRef& clip, float volumeScale = 1);
    void playOneShot(std::string_view clipName, float volumeScale = 1);
    /// The clip or any one-shot is still sounding.
    bool isPlaying() const;
    /// Seconds into the clip played by play(); 0 when it is not playing.
    double time() const;

  private:
    AudioSystem* audio() const;
    void sync();
    float heardVolume() const { return std::clamp(volume_, 0.0f, 1.0f) * mix_; }

    AssetRef clip_;
    float volume_ = 1;
    float mix_ = 1;
    bool loop_ = false;
    bool playOnAwake_ = true;
    float pitch_ = 1;

    SourceId id_ = 0;
    VoiceId main_ = 0;
    float sentVolume_ = 1, sentPitch_ = 1;
    bool sentLoop_ = false;
};

} // namespace fw
