/*
 * Renders a recipe into samples, one layer at a time. For each layer, every frequency of every
 * note becomes a voice that runs oscillators through an optional filter and an envelope and adds
 * itself to a mono buffer. For loops the buffer extends past the end, and that tail is folded or
 * crossfaded onto the start before the layer is panned into the clip. Once all layers are mixed
 * the clip is scaled to its peak, and a clip that does not loop gets a short fade at its end.
 */
#include "engine/audio/detail/ClipSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace fw {
namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

// A xorshift generator: a state of 0 would stay 0 for good, so it must be seeded with something
// else. The top 24 bits are used because a float holds them exactly.
struct Noise {
    std::uint32_t state;
    float next() { // uniform in [-1, 1)
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return float(state >> 8) * (2.0f / 16777216.0f) - 1.0f;
    }
};

// Band-limited step correction, so that square and saw waves do not alias into a hiss.
float polyBlep(float t, float dt) {
    // t is the phase in [0, 1) and dt its advance per sample; only the samples within one step of
    // the wrap are corrected. At phase 0 a saw's raw -1 becomes -1 - (-1) = 0, the middle of its
    // jump.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0f;
    }
    if (t > 1.0f - dt) {
        t = (t - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

// The fractional part, for phases (std::floor is a library call on baseline x86-64).
float wrap(float p) {
    // The cast truncates towards zero, so negative phases need one step down: -0.25 gives 0, then
    // -1, and the result is 0.75.
    int i = int(p);
    if (p < float(i)) --i;
    return p - float(i);
}

// sin(2π·phase) from a table: the synthesiser spends most of its time here.
struct SineTable {
    static constexpr int kSize = 4096;
    // The extra entry repeats the start of the cycle so that interpolation can read v[i + 1] at
    // the last index.
    float v[kSize + 1];
    SineTable() {
        for (int i = 0; i <= kSize; ++i)
            v[i] = float(std::sin(2.0 * std::numbers::pi * i / kSize));
    }
};
const SineTable kSine;

[[gnu::always_inline]] inline float sine(float phase) {
    const float x = wrap(phase) * SineTable::kSize;
    // wrap() of a tiny negative phase can round to exactly 1, which would index past the last
    // interval.
    const int i = std::min(int(x), SineTable::kSize - 1);
    return kSine.v[i] + (kSine.v[i + 1] - kSine.v[i]) * (x - float(i));
}

struct Oscillator {
    float phase = 0;
    float fmPhase = 0;
    float brown = 0;

    [[gnu::always_inline]] float next(const LayerRecipe& l, float freq, float sampleRate, float fmIndex,
                                      Noise& noise) {
        const float dt = std::min(freq / sampleRate, 0.5f);
        float s = 0;
        switch (l.wave) {
        case Wave::Sine: {
            float mod = 0;
            if (fmIndex > 0) {
                // fmIndex is in radians while phases are in cycles, hence the division.
                mod = fmIndex / kTwoPi * sine(fmPhase);
                fmPhase = wrap(fmPhase + dt * l.fmRatio);
            }
            s = sine(phase + mod);
            break;
        }
        case Wave::Triangle:
            // The quarter-cycle shift makes the triangle start at 0 and rise like the sine,
            // reaching 1 at phase 0.25.
            s = 1.0f - 4.0f * std::abs(wrap(phase + 0.25f) - 0.5f);
            break;
        case Wave::Saw:
            s = 2.0f * phase - 1.0f - polyBlep(phase, dt);
            break;
        case Wave::Square:
            // The wave jumps twice a cycle, up at phase 0 and down at duty. The second correction
            // uses a phase shifted to be 0 at the falling edge.
            s = (phase < l.duty ? 1.0f : -1.0f) + polyBlep(phase, dt) -
                polyBlep(wrap(phase + 1.0f - l.duty), dt);
            break;
        case Wave::Noise:
            s = noise.next();
            break;
        case Wave::Brown:
            // A random walk with a leak: dividing by 1.02 pulls it back towards 0, so it cannot
            // drift beyond [-1, 1].
            brown = (brown + 0.02f * noise.next()) / 1.02f;
            s = brown * 3.5f;
            break;
        }
        phase = wrap(phase + dt);
        return s;
    }
};

// Topology-preserving state-variable filter: stays stable while its cutoff sweeps.
struct Filter {
    float ic1 = 0, ic2 = 0;
    float a1 = 0, a2 = 0, a3 = 0, k = 1;

    // Sets the coefficients and leaves ic1 and ic2 alone, so it can be called in the middle of a
    // note without restarting the filter. It must run before the first process(). The cutoff is
    // capped because the tangent grows without bound at half the sample rate: at 22050 Hz a cutoff
    // of 18000 becomes 9922.5.
    void tune(float cutoff, float q, float sampleRate) {
        const float g =
            std::tan(std::numbers::pi_v<float> * std::min(cutoff, 0.45f * sampleRate) / sampleRate);
        k = 1.0f / q;
        a1 = 1.0f / (1.0f + g * (g + k));
        a2 = g * a1;
        a3 = g * a2;
    }
    float process(float v0, FilterMode mode) {
        const float v3 = v0 - ic2;
        const float v1 = a1 * ic1 + a2 * v3;
        const float v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2.0f * v1 - ic1;
        ic2 = 2.0f * v2 - ic2;
        switch (mode) {
        case FilterMode::Lowpass:
            return v2;
        case FilterMode::Highpass:
            return v0 - k * v1 - v2;
        case FilterMode::Bandpass:
            // Scaling by k keeps the gain at the centre frequency at 1 whatever the resonance.
            return k * v1;
        case FilterMode::None:
            break;
        }
        return v0;
    }
};

// One note at one frequency, added into buf from frame `first`. A continuous note plays at
// full level for `frames` frames; any other note follows the layer's envelope.
void renderVoice(const LayerRecipe& l, const NoteEvent& n, float f0, float sr, std::size_t first,
                 std::size_t frames, bool continuous, std::vector<float>& buf, Noise& noise) {
    if (first >= buf.size()) return;
    // The release comes on top of the note's length: 0.5 s with a 0.05 s release at 44100 Hz is
    // 22050 + 2205 frames, cut short where buf ends.
    const std::size_t gateFrames = std::size_t(n.length * sr);
    const std::size_t releaseFrames = std::max<std::size_t>(1, std::size_t(l.release * sr));
    const std::size_t total = continuous ? frames : gateFrames + releaseFrames;
    const std::size_t count = std::min(total, buf.size() - first);
    const std::size_t attackFrames = std::size_t(l.attack * sr);
    // A factor per frame: the part above sustain shrinks to 1/e after decay seconds, so decay is a
    // time constant and not the time to reach sustain.
    const float decayCoef = l.decay > 0 ? std::exp(-1.0f / (l.decay * sr)) : 0.0f;
    const float fmCoef = l.fmDecay > 0 ? std::exp(-1.0f / (l.fmDecay * sr)) : 1.0f;
    // Without a glideTime the glide spans the note. The minimum of one frame avoids dividing by
    // zero for a note of no length.
    const float glideFrames = std::max(1.0f, (l.glideTime > 0 ? l.glideTime : float(n.length)) * sr);
    const bool bent = l.glide != 0 || l.vibratoDepth != 0;
    const float detuneRatio = std::exp2(l.detune / 1200.0f);
    const bool sweeping = l.filter != FilterMode::None && l.cutoffEnd > 0;
    const float sweepFrames = std::max(1.0f, (l.sweepTime > 0 ? l.sweepTime : float(n.length)) * sr);
    const float amp = n.velocity * l.gain * (l.detune != 0 ? 0.6f : 1.0f);

    Oscillator osc, osc2;
    Filter filter;
    if (l.filter != FilterMode::None) filter.tune(l.cutoff, l.resonance, sr);
    float decayPart = 1.0f;
    float fmIndex = l.fmIndex;
    float level = 0, releaseFrom = 0;

    for (std::size_t i = 0; i < count; ++i) {
        if (continuous) {
            level = 1;
        } else if (i < gateFrames || i == 0) {
            if (i < attackFrames) {
                level = float(i) / attackFrames;
            } else {
                level = l.decay > 0 ? l.sustain + (1.0f - l.sustain) * decayPart : l.sustain;
                decayPart *= decayCoef;
            }
            // The release starts from the level last reached, so a note let go during its attack
            // does not jump.
            releaseFrom = level;
        } else {
            // Falls along a square: halfway through the release the level is a quarter of
            // releaseFrom.
            const float r = 1.0f - float(i - gateFrames) / releaseFrames;
            level = r > 0 ? releaseFrom * r * r : 0.0f;
        }

        float f = f0;
        if (bent) {
            float semis = l.glide * std::min(1.0f, float(i) / glideFrames);
            if (l.vibratoDepth != 0) semis += l.vibratoDepth * sine(l.vibratoRate * float(i) / sr);
            f *= std::exp2(semis / 12.0f);
        }
        float s = osc.next(l, f, sr, fmIndex, noise);
        if (l.detune != 0) s += osc2.next(l, f * detuneRatio, sr, fmIndex, noise);
        fmIndex *= fmCoef;
        if (l.filter != FilterMode::None) {
            // The tangent and power are costly, so a sweep retunes every 16 frames. It moves
            // evenly in pitch: from 1000 to 4000 Hz it passes 2000 halfway.
            if (sweeping && i % 16 == 0)
                filter.tune(l.cutoff *
                                std::pow(l.cutoffEnd / l.cutoff, std::min(1.0f, float(i) / sweepFrames)),
                            l.resonance, sr);
            s = filter.process(s, l.filter);
        }
        float a = amp * level;
        // The quarter-cycle shift starts the tremolo at full level; a depth of 0.4 then swings the
        // gain between 1 and 0.6.
        if (l.tremoloDepth > 0)
            a *= 1.0f - l.tremoloDepth * (0.5f - 0.5f * sine(l.tremoloRate * float(i) / sr + 0.25f));
        buf[first + i] += s * a;
    }
}

} // namespace

// Reads only the recipe and draws its noise from the recipe's seed, so the same recipe gives the
// same clip each time.
AudioClip synthesize(const ClipRecipe& r) {
    const float sr = float(r.sampleRate);
    double end = r.length;
    if (!r.loop && r.length <= 0)
        for (const auto& l : r.layers)
            for (const auto& n : l.notes)
                end = std::max(end, n.start + n.length + l.release);
    const std::size_t frames = std::max<std::size_t>(1, std::size_t(std::llround(end * sr)));
    const std::size_t xfade = std::size_t(r.crossfade * sr);

    // Loops render past their end, then fold what rang on back onto their start.
    std::size_t tail = 0;
    // The longest tail any layer needs, as the layers share one buffer size.
    if (r.loop)
        for (const auto& l : r.layers)
            tail = std::max(tail, l.continuous ? xfade : std::size_t((l.release + 0.01) * sr));

    const bool stereo =
        std::any_of(r.layers.begin(), r.layers.end(), [](const LayerRecipe& l) { return l.pan != 0; });
    AudioClip clip;
    clip.name = r.name;
    clip.sampleRate = r.sampleRate;
    clip.channels = stereo ? 2 : 1;
    clip.loopable = r.loop;
    clip.samples.assign(frames * clip.channels, 0.0f);

    std::vector<float> buf;
    for (std::size_t li = 0; li < r.layers.size(); ++li) {
        const LayerRecipe& l = r.layers[li];
        // Mixing in the layer's index gives two noise layers of one clip different noise. A state
        // of 0 is replaced because the generator could not leave it.
        Noise noise{r.seed * 2654435761u + std::uint32_t(li) * 40503u + 1u};
        if (noise.state == 0) noise.state = 1;
        buf.assign(frames + tail, 0.0f);
        for (const auto& n : l.notes) {
            if (r.loop && n.start >= r.length) continue; // would only ring into the fold
            for (float f : n.frequencies)
                renderVoice(l, n, f, sr, std::size_t(n.start * sr), frames + xfade, l.continuous && r.loop,
                            buf, noise);
        }

        if (r.loop && l.continuous) {
            // Equal-power crossfade of the run-on into the start: frame 0 continues frame L-1.
            const std::size_t x = std::min(xfade, frames);
            for (std::size_t i = 0; i < x && frames + i < buf.size(); ++i) {
                const float a = 0.5f * std::numbers::pi_v<float> * float(i) / float(x);
                buf[i] = buf[i] * std::sin(a) + buf[frames + i] * std::cos(a);
            }
        } else if (r.loop) {
            // The modulo lets a tail longer than the loop wrap round several times: after a 1 s
            // loop, what rings at 2.5 s lands at 0.5 s.
            for (std::size_t i = frames; i < buf.size(); ++i)
                buf[i % frames] += buf[i];
        }

        // Panning only turns down the far side: 0 leaves both at 1, and 0.5 gives left 0.5 and
        // right 1.
        const float left = std::min(1.0f, 1.0f - l.pan), right = std::min(1.0f, 1.0f + l.pan);
        for (std::size_t i = 0; i < frames; ++i) {
            if (stereo) {
                clip.samples[2 * i] += buf[i] * left;
                clip.samples[2 * i + 1] += buf[i] * right;
            } else {
                clip.samples[i] += buf[i];
            }
        }
    }

    // Scaling comes after mixing, so layer gains set only the balance between layers. A silent
    // clip is left alone, which avoids dividing by zero.
    if (const float p = clip.peak(); p > 0)
        for (float& s : clip.samples)
            s *= r.peak / p;
    if (!r.loop) {
        // Whatever rings at a set length ends in a short fade rather than a click.
        const std::size_t fade = std::min<std::size_t>(frames, std::size_t(0.004 * sr));
        // Counts back from the end: i = 0 is the last frame and becomes exactly 0. Loops skip
        // this, since a fade would break the join.
        for (std::size_t i = 0; i < fade; ++i)
            for (int c = 0; c < clip.channels; ++c)
                clip.samples[(frames - 1 - i) * clip.channels + c] *= float(i) / fade;
    }
    return clip;
}

} // namespace fw
