/*
 * Keeps two sets of voices in step: each command goes to the model and then, if a device is open,
 * to the device under the same id. Questions about play state are answered by the model alone. The
 * device is tried once, on the first request for a clip or voice, and a null device_ afterwards
 * means a silent run.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>

#include "engine/audio/detail/AudioDevice.h"
#include "engine/scene/Runtime.h"

namespace fw {

// A null library is replaced by an empty one, so clips_ can be dereferenced without a test.
AudioSystem::AudioSystem(Runtime& rt, std::shared_ptr<const ClipLibrary> clips)
    : rt_(rt), clips_(clips ? std::move(clips) : std::make_shared<const ClipLibrary>()) {}

AudioSystem::~AudioSystem() = default;

void AudioSystem::setListenerVolume(float volume) {
    listener_ = std::clamp(volume, 0.0f, 1.0f);
    if (device_) device_->setListenerVolume(listener_);
}

// The flag is set before anything can fail, so neither a headless run nor a missing device leads
// to another try at every sound.
void AudioSystem::openDevice() {
    triedDevice_ = true;
    if (rt_.headless()) return;
    std::string error;
    device_ = AudioDevice::open(error);
    if (device_)
        device_->setListenerVolume(listener_);
    else
        rt_.log().write("Audio: no sound device (" + error + "); the game runs silent");
}

std::shared_ptr<const AudioClip> AudioSystem::clip(std::string_view name) {
    // A clip is asked for to be played: the device is tried now, so that a run without one
    // never holds samples that nothing will hear (the model only needs a clip's length).
    if (!triedDevice_) openDevice();
    return rt_.headless() || device_ ? clips_->clip(name) : clips_->outline(name);
}

VoiceId AudioSystem::startVoice(const VoiceStart& v) {
    // A clip kept without samples passes, because frames() then gives its kept length. Ids start
    // at 1, which leaves 0 free to mean no voice.
    if (!v.clip || v.clip->frames() == 0) return 0;
    if (!triedDevice_) openDevice();
    const VoiceId id = ++lastVoice_;
    model_.start(id, v);
    if (device_) device_->start(id, v);
    return id;
}

void AudioSystem::stopVoice(VoiceId id) {
    model_.stop(id);
    if (device_) device_->stop(id);
}

void AudioSystem::stopSource(SourceId source) {
    model_.stopSource(source);
    if (device_) device_->stopSource(source);
}

void AudioSystem::setSource(SourceId source, float volume, float pitch) {
    model_.setSource(source, volume, pitch);
    if (device_) device_->setSource(source, volume, pitch);
}

void AudioSystem::setLoop(VoiceId id, bool loop) {
    model_.setLoop(id, loop);
    if (device_) device_->setLoop(id, loop);
}

void AudioSystem::afterInput(Runtime& rt) {
    model_.advance(rt.time().unscaledDeltaTime());
}

} // namespace fw
