/*
 * Keeps a list of voices and sums them into an interleaved stereo block, or moves them on in time
 * without sound. A voice whose clip pointer is null has finished, and the calls that can drop a
 * clip erase such voices before they return, so the rest of the code dereferences the clip
 * unchecked. A stop either drops the clip at once or marks the voice for a fade, which mix carries
 * out.
 */
#include "engine/audio/detail/Mixer.h"

#include <algorithm>
#include <cmath>

namespace fw {
namespace {

constexpr float kRamp = 1.0f / 220.0f; // per frame: about 5 ms from 0 to 1
constexpr float kSilent = 1e-4f;

// Gentle ceiling so that many loud voices round off instead of wrapping or clipping hard.
float softLimit(float x) {
    // Up to 0.8 a sample passes unchanged; beyond that it bends towards 1. An input of 1.0 gives
    // over = 1 and comes out as 0.9, 1.4 gives over = 3 and comes out as 0.95.
    constexpr float knee = 0.8f;
    const float a = std::abs(x);
    if (a <= knee) return x;
    const float over = (a - knee) / (1.0f - knee);
    return std::copysign(knee + (1.0f - knee) * over / (1.0f + over), x);
}

} // namespace

// Skips fading voices, so playing() turns false as soon as a voice is stopped.
Mixer::Voice* Mixer::find(VoiceId id) {
    for (auto& v : voices_)
        if (v.id == id && !v.stopping) return &v;
    return nullptr;
}

const Mixer::Voice* Mixer::find(VoiceId id) const {
    for (const auto& v : voices_)
        if (v.id == id && !v.stopping) return &v;
    return nullptr;
}

double Mixer::step(const Voice& v) {
    // A 22050 Hz clip at pitch 1 advances half a clip frame per output frame.
    return double(v.v.pitch) * v.v.clip->sampleRate / kSampleRate;
}

void Mixer::start(VoiceId id, VoiceStart v) {
    if (!v.clip || v.clip->frames() == 0) return;
    v.pitch = std::clamp(v.pitch, 0.05f, 4.0f);
    Voice voice{id, std::move(v)};
    voice.gain = -1; // takes its target on the first frame
    voices_.push_back(std::move(voice));
}

// Erasing is left to the caller, which may still be looping over voices_. A voice not yet mixed
// has gain -1, so it goes at once without a fade.
void Mixer::end(Voice& v) {
    if (declick_ && v.gain > kSilent)
        v.stopping = true;
    else
        v.id = 0, v.v.clip.reset();
}

void Mixer::stop(VoiceId id) {
    if (Voice* v = find(id)) end(*v);
    std::erase_if(voices_, [](const Voice& v) { return !v.v.clip; });
}

void Mixer::stopSource(SourceId source) {
    for (auto& v : voices_)
        if (v.v.source == source && !v.stopping) end(v);
    std::erase_if(voices_, [](const Voice& v) { return !v.v.clip; });
}

void Mixer::setSource(SourceId source, float volume, float pitch) {
    for (auto& v : voices_)
        if (v.v.source == source) {
            v.v.volume = volume;
            v.v.pitch = std::clamp(pitch, 0.05f, 4.0f);
        }
}

void Mixer::setLoop(VoiceId id, bool loop) {
    if (Voice* v = find(id)) v->v.loop = loop;
}

bool Mixer::playing(VoiceId id) const {
    return find(id) != nullptr;
}

bool Mixer::sourcePlaying(SourceId source) const {
    return std::any_of(voices_.begin(), voices_.end(),
                       [&](const Voice& v) { return v.v.source == source && !v.stopping; });
}

double Mixer::position(VoiceId id) const {
    const Voice* v = find(id);
    return v ? v->pos / v->v.clip->sampleRate : 0.0;
}

void Mixer::moveOn(Voice& v, double outputFrames) {
    if (v.stopping) {
        v.v.clip.reset();
        return;
    }
    const double frames = double(v.v.clip->frames());
    v.pos += outputFrames * step(v);
    if (v.pos >= frames) {
        // One long step can pass the loop's end several times: position 250 in a 100-frame clip
        // becomes 50.
        if (v.v.loop)
            v.pos = std::fmod(v.pos, frames);
        else
            v.v.clip.reset();
    }
}

void Mixer::advance(double seconds) {
    for (auto& v : voices_)
        moveOn(v, seconds * kSampleRate);
    std::erase_if(voices_, [](const Voice& v) { return !v.v.clip; });
}

void Mixer::mix(float* out, int frames, float listenerVolume) {
    std::fill(out, out + 2 * std::max(frames, 0), 0.0f);
    for (auto& v : voices_) {
        const AudioClip& c = *v.v.clip;
        if (c.samples.empty()) { // only its length was kept: it moves on unheard
            moveOn(v, frames);
            continue;
        }
        const float* s = c.samples.data();
        const std::size_t n = c.frames();
        const double inc = step(v);
        // Fixed for the whole block; with declick on, the gain then walks towards it frame by
        // frame.
        const float target = v.stopping ? 0.0f : v.v.scale * v.v.volume * listenerVolume;
        if (v.gain < 0 || !declick_) v.gain = target;
        for (int i = 0; i < frames; ++i) {
            if (v.gain != target)
                v.gain =
                    v.gain < target ? std::min(target, v.gain + kRamp) : std::max(target, v.gain - kRamp);
            const std::size_t i0 = std::size_t(v.pos);
            const float frac = float(v.pos - double(i0));
            // n stands for "no neighbour": a one-shot's last frame blends towards silence, a
            // loop's towards its first frame. At position 2.25, frame 2 weighs 0.75 and frame 3
            // weighs 0.25.
            const std::size_t i1 = i0 + 1 < n ? i0 + 1 : (v.v.loop ? 0 : n);
            float l, r;
            if (c.channels == 2) {
                const float l1 = i1 < n ? s[2 * i1] : 0.0f, r1 = i1 < n ? s[2 * i1 + 1] : 0.0f;
                l = s[2 * i0] + (l1 - s[2 * i0]) * frac;
                r = s[2 * i0 + 1] + (r1 - s[2 * i0 + 1]) * frac;
            } else {
                const float x1 = i1 < n ? s[i1] : 0.0f;
                l = r = s[i0] + (x1 - s[i0]) * frac;
            }
            out[2 * i] += l * v.gain;
            out[2 * i + 1] += r * v.gain;
            v.pos += inc;
            if (v.pos >= double(n)) {
                if (!v.v.loop) {
                    v.v.clip.reset();
                    break;
                }
                // The fraction past the end is kept, so the loop's timing does not drift.
                v.pos = std::fmod(v.pos, double(n));
            }
            if (v.stopping && v.gain <= kSilent) {
                v.v.clip.reset();
                break;
            }
        }
    }
    std::erase_if(voices_, [](const Voice& v) { return !v.v.clip; });
    // Applied after the sum, because voices that are each in range can exceed it together.
    for (int i = 0; i < 2 * frames; ++i)
        out[i] = softLimit(out[i]);
}

} // namespace fw
