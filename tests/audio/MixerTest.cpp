// The software mixer: gains, resampling, loops, ends and the ceiling.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/audio/detail/Mixer.h"

namespace fw {
namespace {

// A clip of constant value is the plainest way to read gains off the output.
std::shared_ptr<const AudioClip> constant(float value, std::size_t frames, int rate = 44100,
                                          int channels = 1) {
    auto c = std::make_shared<AudioClip>();
    c->name = "constant";
    c->sampleRate = rate;
    c->channels = channels;
    // Samples are counted over all channels, so the length is still the given number of frames.
    c->samples.assign(frames * channels, value);
    return c;
}

// 1/2n, 2/2n, ... 1/2 so that the position played can be read off the output.
std::shared_ptr<const AudioClip> ramp(std::size_t frames) {
    auto c = std::make_shared<AudioClip>();
    // Four frames give 0.125, 0.25, 0.375 and 0.5. No sample is zero, so even the first can be
    // told from silence. Rate and channels stay at the clip's defaults.
    c->samples.resize(frames);
    for (std::size_t i = 0; i < frames; ++i)
        c->samples[i] = 0.5f * float(i + 1) / float(frames);
    return c;
}

// The output is interleaved stereo: frame i has its left sample at 2 * i and its right at 2 * i +
// 1. Each call moves the voices on, so successive blocks continue one another.
std::vector<float> mixBlock(Mixer& m, int frames, float listener = 1) {
    std::vector<float> out(2 * frames);
    m.mix(out.data(), frames, listener);
    return out;
}

TEST(Mixer, GainIsScaleTimesSourceVolumeTimesListenerVolume) {
    struct Case {
        float scale, volume, listener, expected;
    };
    // The last case has a scale above 1, which must not be clamped on its own: 0.5 * 2 * 0.5 =
    // 0.5.
    const Case cases[] = {
        {1, 1, 1, 0.5f}, {1, 0.5f, 1, 0.25f}, {0.5f, 1, 0.5f, 0.125f}, {1, 1, 0, 0.0f}, {2, 0.5f, 1, 0.5f}};
    for (const auto& c : cases) {
        Mixer m;
        // The voice id comes first; the braces hold the source id, clip, scale, volume, pitch and
        // whether it loops.
        m.start(1, {7, constant(0.5f, 1000), c.scale, c.volume, 1, false});
        const auto out = mixBlock(m, 100, c.listener);
        EXPECT_FLOAT_EQ(out[0], c.expected);
        // Index 199 is the right side of the last frame, so both sides and both ends of the block
        // are covered.
        EXPECT_FLOAT_EQ(out[199], c.expected);
    }
}

TEST(Mixer, SourceVolumeChangesReachEveryVoiceOfThatSourceOnly) {
    Mixer m;
    m.start(1, {7, constant(0.25f, 1000), 1, 1, 1, false});
    m.start(2, {7, constant(0.25f, 1000), 0.5f, 1, 1, false});
    m.start(3, {8, constant(0.25f, 1000), 1, 1, 1, false});
    m.setSource(7, 0.0f, 1);
    // Only voice 3 is left. Before the change the three would add up to 0.25 + 0.125 + 0.25 =
    // 0.625.
    EXPECT_FLOAT_EQ(mixBlock(m, 10)[0], 0.25f);
}

TEST(Mixer, OneShotsEndAfterTheirLengthAndLoopsGoOn) {
    Mixer m;
    m.start(1, {1, constant(0.1f, 44100), 1, 1, 1, false});
    m.start(2, {2, constant(0.1f, 44100), 1, 1, 1, true});
    m.advance(0.99);
    EXPECT_TRUE(m.playing(1));
    EXPECT_NEAR(m.position(1), 0.99, 1e-9);
    // This brings the clock to 1.01 s, past the one-second clips: the one-shot is gone and the
    // loop has wrapped to 0.01.
    m.advance(0.02);
    EXPECT_FALSE(m.playing(1));
    EXPECT_TRUE(m.playing(2));
    EXPECT_NEAR(m.position(2), 0.01, 1e-9);
    m.advance(100.5);
    EXPECT_TRUE(m.sourcePlaying(2));
    // 1.01 + 100.5 = 101.51 s, which is 101 whole passes and 0.51 s.
    EXPECT_NEAR(m.position(2), 0.51, 1e-6);
    m.stopSource(2);
    EXPECT_EQ(m.voiceCount(), 0u);
}

TEST(Mixer, ResamplesByClipRateAndPitch) {
    // A second of 22050 Hz audio lasts a second; at pitch 2 it lasts half of one.
    struct Case {
        int rate;
        float pitch;
        int lastFrameHeard;
    };
    for (const Case c : {Case{22050, 1, 44099}, Case{44100, 2, 22049}, Case{22050, 0.5f, 88199}}) {
        Mixer m;
        m.start(1, {1, constant(0.5f, c.rate, c.rate), 1, 1, c.pitch, false});
        // The slowest case lasts 88200 output frames, so each voice ends inside this one block.
        const auto out = mixBlock(m, 100000);
        // The clip is one second long at any rate, so at 44100 Hz the output is 44100 / pitch
        // frames. Two frames on either side of the end are left free for interpolation and
        // rounding.
        EXPECT_GT(out[2 * (c.lastFrameHeard - 2)], 0.2f) << c.rate << " " << c.pitch;
        EXPECT_EQ(out[2 * (c.lastFrameHeard + 2)], 0.0f) << c.rate << " " << c.pitch;
        EXPECT_FALSE(m.playing(1));
    }
}

TEST(Mixer, LoopsInterpolateAcrossTheSeam) {
    // Half speed through a ramp: halfway between its last and first samples lies their mean.
    Mixer m;
    const auto r = ramp(4);
    m.start(1, {1, r, 1, 1, 0.5f, true});
    // At pitch 0.5, output frame i reads clip position i / 2: frame 6 falls on the last sample,
    // frame 7 halfway over the seam and frame 8 on the first sample again.
    const auto out = mixBlock(m, 9);
    EXPECT_FLOAT_EQ(out[2 * 6], 0.5f);
    EXPECT_FLOAT_EQ(out[2 * 7], 0.3125f); // between the last 0.5 and the first 0.125
    EXPECT_FLOAT_EQ(out[2 * 8], 0.125f);
}

TEST(Mixer, StereoClipsKeepTheirSides) {
    auto c = std::make_shared<AudioClip>();
    c->channels = 2;
    c->samples = {0.2f, -0.4f, 0.2f, -0.4f};
    Mixer m;
    m.start(1, {1, c, 1, 1, 1, false});
    const auto out = mixBlock(m, 2);
    EXPECT_FLOAT_EQ(out[0], 0.2f);
    EXPECT_FLOAT_EQ(out[1], -0.4f);
}

TEST(Mixer, ManyLoudVoicesRoundOffBelowFullScale) {
    Mixer m;
    for (VoiceId id = 1; id <= 12; ++id)
        m.start(id, {id, constant(0.7f, 100), 1, 1, 1, false});
    // Twelve voices of 0.7 add up to 8.4, far above full scale.
    const auto out = mixBlock(m, 50);
    EXPECT_LT(out[0], 1.0f);
    EXPECT_GT(out[0], 0.95f);
    const auto quiet = [] {
        Mixer q;
        q.start(1, {1, constant(0.3f, 10), 1, 1, 1, false});
        return mixBlock(q, 1)[0];
    }();
    EXPECT_FLOAT_EQ(quiet, 0.3f) << "the ceiling must not touch moderate levels";
}

TEST(Mixer, TheDeviceMixerFadesStopsAndGainChangesInsteadOfJumping) {
    // The argument turns on the fades that an output device needs; the default mixer at the end of
    // this test applies a stop at once.
    Mixer heard(true);
    heard.start(1, {1, constant(0.5f, 44100), 1, 1, 1, true});
    EXPECT_FLOAT_EQ(mixBlock(heard, 10)[18], 0.5f); // a new voice starts at its gain
    heard.setSource(1, 0.0f, 1);
    auto out = mixBlock(heard, 400);
    // The first frame is still near the old gain, and the fade is over within the 400 frames of
    // the block.
    EXPECT_GT(out[0], 0.45f);
    EXPECT_LT(out[2 * 399], 1e-6f);
    heard.setSource(1, 1.0f, 1);
    // This block is thrown away; it only lets the gain climb back so that the stop below fades
    // from full level.
    mixBlock(heard, 400);
    heard.stop(1);
    EXPECT_FALSE(heard.playing(1)) << "a stopping voice no longer counts as playing";
    // The stopped voice is still mixed while it fades, and is dropped from the count once silent.
    out = mixBlock(heard, 400);
    EXPECT_GT(out[0], 0.45f);
    EXPECT_EQ(out[2 * 399], 0.0f);
    EXPECT_EQ(heard.voiceCount(), 0u);

    Mixer model; // the model stops at once
    model.start(1, {1, constant(0.5f, 44100), 1, 1, 1, true});
    model.stop(1);
    EXPECT_EQ(model.voiceCount(), 0u);
}

TEST(Mixer, AClipKeptWithoutSamplesPlaysItsLengthUnheard) {
    const auto whole = constant(0.1f, 4410, 22050, 2);
    auto unkept = std::make_shared<AudioClip>(*whole);
    // With the samples gone, this count is what gives the clip its length.
    unkept->unkeptFrames = whole->frames();
    unkept->samples = {};
    for (bool loop : {false, true}) {
        SCOPED_TRACE(loop ? "looping" : "once");
        Mixer heard, unheard;
        heard.start(1, {1, whole, 1, 1, 1.5f, loop});
        unheard.start(1, {1, unkept, 1, 1, 1.5f, loop});
        // By the mix (as behind a device) and by the frame clock, in steps that end mid-block.
        for (int block = 0; block < 12; ++block) {
            // At pitch 1.5 the 0.2 s clip lasts 5880 output frames, and a pass of this loop moves
            // on by 1000 + 441. The one-shot therefore ends 116 frames into the fifth block, and
            // the loop wraps twice in the twelve passes.
            mixBlock(heard, 1000);
            const auto quiet = mixBlock(unheard, 1000);
            EXPECT_TRUE(std::all_of(quiet.begin(), quiet.end(), [](float s) { return s == 0; }));
            EXPECT_EQ(unheard.playing(1), heard.playing(1)) << "block " << block;
            EXPECT_DOUBLE_EQ(unheard.position(1), heard.position(1)) << "block " << block;
            heard.advance(0.01);
            unheard.advance(0.01);
        }
        EXPECT_EQ(unheard.playing(1), loop);
    }
}

TEST(Mixer, EmptyClipsAreNotStarted) {
    Mixer m;
    m.start(1, {1, nullptr});
    m.start(2, {1, std::make_shared<AudioClip>()});
    // A missing clip and one of zero frames are both refused. The unkept clip above also had no
    // samples, but its frame count let it start.
    EXPECT_EQ(m.voiceCount(), 0u);
    EXPECT_EQ(mixBlock(m, 4)[0], 0.0f);
}

} // namespace
} // namespace fw
