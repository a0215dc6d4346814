#pragma once
// The audio of a runtime: the clips, the voices of its audio sources, the listener volume and
// (outside headless runs) the sound device.
//
// Play state lives in a model advanced by the unscaled frame time, so that whether a sound is
// still playing depends only on the frames run, never on the sound card. The device, opened on
// the first sound, plays a mirror of the same voices; without one the game runs silent.
#include <memory>
#include <string>
#include <string_view>

#include "engine/audio/detail/ClipLibrary.h"
#include "engine/audio/detail/Mixer.h"
#include "engine/scene/System.h"

namespace fw {

class AudioDevice;
class Runtime;

class AudioSystem : public System {
  public:
    AudioSystem(Runtime& rt, std::shared_ptr<const ClipLibrary> clips);
    ~AudioSystem() override;

    const ClipLibrary& clips() const { return *clips_; }
    /// A clip by name, made on first use; nullptr when there is none of that name. Where no
    /// device plays (outside headless runs, which keep samples for their mix), only its length.
    std::shared_ptr<const AudioClip> clip(std::string_view name);

    /// The global listener volume in [0, 1]; it scales everything heard (0 silences all).
    float listenerVolume() const { return listener_; }
    void setListenerVolume(float volume);

    /// True once a sound device plays the mix; never in headless runs.
    bool deviceOpen() const { return device_ != nullptr; }

    // ---- voices, for audio sources ---------------------------------------------------------
    SourceId newSource() { return ++lastSource_; }
    VoiceId startVoice(const VoiceStart& v); // 0 when the clip is missing
    void stopVoice(VoiceId id);
    void stopSource(SourceId source);
    void setSource(SourceId source, float volume, float pitch);
    void setLoop(VoiceId id, bool loop);
    bool voicePlaying(VoiceId id) const { return model_.playing(id); }
    bool sourcePlaying(SourceId source) const { return model_.sourcePlaying(source); }
    double voiceTime(VoiceId id) const { return model_.position(id); }
    std::size_t voiceCount() const { return model_.voiceCount(); }

    /// Renders the model into `frames` stereo frames at 44100 Hz, moving it on by as much time
    /// (for tests and offline rendering; the device keeps its own copy).
    void mix(float* out, int frames) { model_.mix(out, frames, listener_); }

    /// Moves the model on by the frame's unscaled time.
    void afterInput(Runtime& rt) override;

  private:
    void openDevice();

    Runtime& rt_;
    std::shared_ptr<const ClipLibrary> clips_;
    Mixer model_;
    std::unique_ptr<AudioDevice> device_;
    bool triedDevice_ = false;
    float listener_ = 1;
    SourceId lastSource_ = 0;
    VoiceId lastVoice_ = 0;
};

} // namespace fw
