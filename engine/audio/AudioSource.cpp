/*
 * Turns a component's settings into voices of the runtime's AudioSystem. The source takes its id_
 * with its first sound and keeps it; main_ is the voice last started by play(), while one-shots
 * are known only through id_. The setters for volume, pitch and loop, and lateTick() on each
 * frame, go through sync(), which compares the settings with the sent values and passes on what
 * differs.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioSystem.h"
#include "engine/scene/Runtime.h"

namespace fw {

void AudioSource::describe(FieldVisitor& f) {
    Component::describe(f);
    f.field("clip", AssetKind::AudioClip, clip_);
    f.field("volume", volume_);
    f.field("loop", loop_);
    f.field("playOnAwake", playOnAwake_);
    f.field("pitch", pitch_);
    f.method("Play", [this](std::string_view) { play(); });
    f.method("Stop", [this](std::string_view) { stop(); });
}

AudioSystem* AudioSource::audio() const {
    // A program or test that forgot to install audio still gets working sources.
    AudioSystem* a = audioOf(runtime());
    return a ? a : &installAudio(runtime());
}

void AudioSource::onActivate() {
    if (playOnAwake_ && !clip_.empty()) play();
}

void AudioSource::onDeactivate() {
    stop();
}

// Also carries a new mix to the playing voices, since setMix() only stores it.
void AudioSource::lateTick() {
    if (id_ != 0) sync();
}

void AudioSource::setVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    sync();
}

void AudioSource::setPitch(float pitch) {
    pitch_ = pitch;
    sync();
}

void AudioSource::setLoop(bool loop) {
    loop_ = loop;
    sync();
}

// Before the first sound there is no source id to address, and play() or playOneShot() will pass
// the current settings themselves.
void AudioSource::sync() {
    if (id_ == 0) return;
    AudioSystem* a = audio();
    const float v = heardVolume();
    if (v != sentVolume_ || pitch_ != sentPitch_) {
        a->setSource(id_, v, pitch_);
        sentVolume_ = v;
        sentPitch_ = pitch_;
    }
    if (loop_ != sentLoop_) {
        // Looping belongs to the clip's own voice; one-shots are started with loop off and stay
        // so.
        if (main_ != 0) a->setLoop(main_, loop_);
        sentLoop_ = loop_;
    }
}

void AudioSource::play() {
    if (!isRunning() || clip_.empty()) return;
    AudioSystem* a = audio();
    auto c = a->clip(clip_.name);
    if (!c) {
        log().write("AudioSource: no audio clip named '" + clip_.name + "'");
        return;
    }
    if (id_ == 0) id_ = a->newSource();
    // Stops by voice, not by source, so that a restart leaves the one-shots sounding.
    if (main_ != 0) a->stopVoice(main_);
    sentVolume_ = heardVolume();
    sentPitch_ = pitch_;
    sentLoop_ = loop_;
    main_ = a->startVoice({id_, std::move(c), 1.0f, sentVolume_, sentPitch_, loop_});
}

void AudioSource::stop() {
    if (id_ == 0) return;
    // Uses audioOf() rather than audio(), so that stopping never installs an audio system. The id_
    // is kept for later sounds, while clearing main_ makes time() return 0.
    if (AudioSystem* a = audioOf(runtime())) a->stopSource(id_);
    main_ = 0;
}

void AudioSource::playOneShot(const AssetRef& clip, float volumeScale) {
    playOneShot(clip.name, volumeScale);
}

void AudioSource::playOneShot(std::string_view clipName, float volumeScale) {
    if (!isRunning() || clipName.empty()) return;
    AudioSystem* a = audio();
    auto c = a->clip(clipName);
    if (!c) {
        log().write("AudioSource: no audio clip named '" + std::string(clipName) + "'");
        return;
    }
    if (id_ == 0) id_ = a->newSource();
    // Brings the voices already playing up to the current volume and pitch before the new one
    // starts with them.
    sync();
    // A negative scale becomes 0; there is no upper limit here. The voice id is dropped, so a
    // one-shot can only be stopped with the whole source.
    a->startVoice({id_, std::move(c), std::max(0.0f, volumeScale), heardVolume(), pitch_, false});
}

bool AudioSource::isPlaying() const {
    if (id_ == 0) return false;
    AudioSystem* a = audioOf(runtime());
    return a && a->sourcePlaying(id_);
}

// Follows the voice of play() alone: with only one-shots sounding it is 0, though isPlaying() is
// true.
double AudioSource::time() const {
    if (main_ == 0) return 0;
    AudioSystem* a = audioOf(runtime());
    return a ? a->voiceTime(main_) : 0.0;
}

} // namespace fw
