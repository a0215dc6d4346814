#pragma once
// The sound device: SDL's audio output, fed by a mixer of our own on SDL's audio thread.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "engine/audio/detail/Mixer.h"

namespace fw {

class AudioDevice {
  public:
    /// Opens the default output; nullptr, with the reason in `error`, when there is none. Only one
    /// device is open per process; a second open fails while the first lives.
    static std::unique_ptr<AudioDevice> open(std::string& error);
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // Mirror of the main-thread model; each call is heard at the next audio block.
    void start(VoiceId id, const VoiceStart& v);
    void stop(VoiceId id);
    void stopSource(SourceId source);
    void setSource(SourceId source, float volume, float pitch);
    void setLoop(VoiceId id, bool loop);
    void setListenerVolume(float v);
    std::string driverName() const { return driver_; }

  private:
    AudioDevice() = default;
    static void fill(void* self, unsigned char* stream, int bytes);

    std::mutex mutex_;
    Mixer mixer_{true};
    float listener_ = 1;
    std::string driver_;
    std::uint32_t device_ = 0; // SDL's device id; 0 while none is open
};

} // namespace fw
