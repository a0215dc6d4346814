#include "engine/audio/detail/AudioDevice.h"

#include <atomic>

#include <SDL.h>

namespace fw {
namespace {

// One output per process, as the rest of the audio side expects.
std::atomic<bool> deviceInUse{false};

} // namespace

std::unique_ptr<AudioDevice> AudioDevice::open(std::string& error) {
    if (deviceInUse.exchange(true)) {
        error = "the sound device is in use by another runtime";
        return nullptr;
    }
    // After a failed open the subsystem is left up: taking it down waits out the driver's
    // device-watching thread (a tenth of a second with ALSA), inside the frame that first plays
    // a sound. Only one such reference is kept; the process's end takes it down.
    static bool leftUp = false;
    if (!leftUp && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        deviceInUse = false;
        return nullptr;
    }
    leftUp = false;
    std::unique_ptr<AudioDevice> d(new AudioDevice());
    // Float stereo at our rate, exactly: SDL converts to whatever the hardware wants.
    SDL_AudioSpec want{};
    want.freq = Mixer::kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &AudioDevice::fill;
    want.userdata = d.get();
    SDL_AudioSpec got{};
    d->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
    if (d->device_ == 0) {
        error = SDL_GetError();
        leftUp = true;
        deviceInUse = false;
        return nullptr; // never opened: the destructor has nothing to close
    }
    if (const char* name = SDL_GetCurrentAudioDriver()) d->driver_ = name;
    SDL_PauseAudioDevice(d->device_, 0);
    return d;
}

AudioDevice::~AudioDevice() {
    if (device_ == 0) return;
    SDL_CloseAudioDevice(device_); // waits for the audio thread's last call to fill
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    deviceInUse = false;
}

void AudioDevice::fill(void* self, unsigned char* stream, int bytes) {
    auto* d = static_cast<AudioDevice*>(self);
    std::lock_guard lock(d->mutex_);
    d->mixer_.mix(reinterpret_cast<float*>(stream), bytes / int(2 * sizeof(float)), d->listener_);
}

void AudioDevice::start(VoiceId id, const VoiceStart& v) {
    std::lock_guard lock(mutex_);
    mixer_.start(id, v);
}

void AudioDevice::stop(VoiceId id) {
    std::lock_guard lock(mutex_);
    mixer_.stop(id);
}

void AudioDevice::stopSource(SourceId source) {
    std::lock_guard lock(mutex_);
    mixer_.stopSource(source);
}

void AudioDevice::setSource(SourceId source, float volume, float pitch) {
    std::lock_guard lock(mutex_);
    mixer_.setSource(source, volume, pitch);
}

void AudioDevice::setLoop(VoiceId id, bool loop) {
    std::lock_guard lock(mutex_);
    mixer_.setLoop(id, loop);
}

void AudioDevice::setListenerVolume(float v) {
    std::lock_guard lock(mutex_);
    listener_ = v;
}

} // namespace fw
