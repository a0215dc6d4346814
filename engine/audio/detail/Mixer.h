#pragma once
// The software mixer: voices playing clips, summed into a stereo block at 44100 Hz.
//
// The same model runs twice: once on the main thread, advanced by the frame clock, to answer
// "is it playing?" the same way on every machine, and once behind the sound device to make the
// samples that are heard.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/detail/AudioClip.h"

namespace fw {

using VoiceId = std::uint64_t;
using SourceId = std::uint64_t;

/// What a voice plays and how loud: gain = scale × the source's volume × the listener volume.
struct VoiceStart {
    SourceId source = 0;
    std::shared_ptr<const AudioClip> clip;
    float scale = 1;  // the one-shot's own volume
    float volume = 1; // the source's volume
    float pitch = 1;  // playback speed
    bool loop = false;
};

class Mixer {
  public:
    static constexpr int kSampleRate = 44100;

    /// declick: stopped voices and gain changes ramp over a few milliseconds instead of jumping.
    explicit Mixer(bool declick = false) : declick_(declick) {}

    void start(VoiceId id, VoiceStart v);
    void stop(VoiceId id);
    void stopSource(SourceId source); // all its voices
    void setSource(SourceId source, float volume, float pitch);
    void setLoop(VoiceId id, bool loop);

    bool playing(VoiceId id) const;
    bool sourcePlaying(SourceId source) const;
    double position(VoiceId id) const; // seconds into its clip; 0 if gone
    std::size_t voiceCount() const { return voices_.size(); }

    /// Moves every voice on by some seconds without making sound; ended one-shots go.
    void advance(double seconds);
    /// Writes `frames` stereo frames (interleaved) and moves the voices on by as much.
    void mix(float* out, int frames, float listenerVolume);

  private:
    struct Voice {
        VoiceId id;
        VoiceStart v;
        double pos = 0; // in the clip's frames
        float gain = 0; // current, ramping to its target
        bool stopping = false;
    };
    Voice* find(VoiceId id);
    const Voice* find(VoiceId id) const;
    static double step(const Voice& v);                // clip frames per output frame
    static void moveOn(Voice& v, double outputFrames); // without sound; drops it when it ends
    void end(Voice& v);

    std::vector<Voice> voices_;
    bool declick_;
};

} // namespace fw
