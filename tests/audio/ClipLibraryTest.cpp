// The game's synthesised clips and the recipe format they are made from.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/audio/detail/ClipLibrary.h"
#include "engine/audio/detail/ClipSynth.h"
#include "engine/scene/SceneFile.h"

using ::testing::HasSubstr;

namespace fw {
namespace {

std::filesystem::path gameClips() {
    return std::filesystem::path(FREEWHEEL_ASSETS) / "audio/clips.json";
}

// Every name the game asks the sound controller for, and whether it loops.
struct GameSound {
    const char* name;
    bool loops;
};
// These names also become the test names, so each must be unique and hold only letters, digits and
// underscores.
const GameSound kGameSounds[] = {
    {"Click", false},        {"Death", false},
    {"SlideUI", false},      {"Coin", false},
    {"Jump", false},         {"Down", false},
    {"OnLanding", false},    {"gameplayBg", true},
    {"MainMenuBg", true},    {"cityAmbientSound", true},
    {"CyclePedaling", true}, {"BG_Music1", true},
    {"BG_Music2", true},     {"BG_Music3", true},
    {"BG_Music4", true},     {"BG_Music5", true},
};

// Samples are interleaved by frame: in a stereo clip, channel 1 of frame 3 is samples[7]. Nothing
// is checked, so the frame and channel must exist.
float sampleAt(const AudioClip& c, std::size_t frame, int channel) {
    return c.samples[frame * c.channels + channel];
}

// The largest step between neighbouring samples that 99% of the clip stays under.
float typicalStepLimit(const AudioClip& c, int channel) {
    std::vector<float> steps;
    // Starts at 1 because each step looks back one frame, so n frames give n - 1 steps. The clip
    // needs at least two frames, or there is no step to pick below.
    for (std::size_t i = 1; i < c.frames(); ++i)
        steps.push_back(std::abs(sampleAt(c, i, channel) - sampleAt(c, i - 1, channel)));
    // nth_element puts just the wanted element in its sorted place, which is all that is read.
    // With 1000 steps that is index 990: the 990 before it are no larger, so a few sharp attacks
    // do not raise the limit.
    std::nth_element(steps.begin(), steps.begin() + steps.size() * 99 / 100, steps.end());
    return steps[steps.size() * 99 / 100];
}

class GameClips : public ::testing::TestWithParam<GameSound> {
  protected:
    // Every parameter asks for the same path and so shares one library, which keeps a clip from
    // being made again for each test.
    static std::shared_ptr<const ClipLibrary> lib() { return ClipLibrary::shared(gameClips()); }
};

TEST_P(GameClips, ExistsSoundsAndStaysInRange) {
    const GameSound s = GetParam();
    ASSERT_TRUE(lib()->has(s.name));
    auto clip = lib()->clip(s.name);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name, s.name);
    EXPECT_TRUE(clip->sampleRate == 44100 || clip->sampleRate == 22050);
    EXPECT_TRUE(clip->channels == 1 || clip->channels == 2);
    EXPECT_EQ(clip->loopable, s.loops);
    // Loops must last between 1 and 40 s, one-shots between 0.02 and 2 s.
    EXPECT_GT(clip->length(), s.loops ? 1.0 : 0.02);
    EXPECT_LT(clip->length(), s.loops ? 40.0 : 2.0);
    EXPECT_GT(clip->rms(), 0.01f) << "nearly silent";
    EXPECT_LE(clip->peak(), 0.95f) << "no headroom";
    // ASSERT leaves at the first bad sample; EXPECT could report a failure for each of many
    // thousands.
    for (float v : clip->samples)
        ASSERT_TRUE(std::isfinite(v) && std::abs(v) <= 1.0f);
}

TEST_P(GameClips, LoopsJoinWithoutAClickAndOneShotsStartAndEndInSilence) {
    const GameSound s = GetParam();
    auto clip = lib()->clip(s.name);
    ASSERT_NE(clip, nullptr);
    // The count is unsigned, so an empty clip would wrap round to a huge index here.
    const std::size_t last = clip->frames() - 1;
    for (int ch = 0; ch < clip->channels; ++ch) {
        if (s.loops) {
            // When a loop repeats, its first sample follows its last, so this is the one step that
            // typicalStepLimit() does not see.
            const float seam = std::abs(sampleAt(*clip, 0, ch) - sampleAt(*clip, last, ch));
            // The seam may be as large as an ordinary step of this clip. The floor of 0.002 serves
            // quiet or slow clips: with a typical limit of 0.0005, a seam of 0.0015 still passes.
            EXPECT_LE(seam, std::max(0.002f, typicalStepLimit(*clip, ch))) << "channel " << ch;
        } else {
            // A one-shot is heard against silence, so a first or last sample well away from zero
            // would itself be a jump.
            EXPECT_LT(std::abs(sampleAt(*clip, 0, ch)), 1e-3f);
            EXPECT_LT(std::abs(sampleAt(*clip, last, ch)), 1e-3f);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(AllSoundNames, GameClips, ::testing::ValuesIn(kGameSounds),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ClipLibrary, IsReadOncePerProcessAndMakesEachClipOnce) {
    auto a = ClipLibrary::shared(gameClips());
    auto b = ClipLibrary::shared(gameClips());
    EXPECT_EQ(a, b);
    // This compares pointers, not samples: the second request has to return the very clip the
    // first one made.
    EXPECT_EQ(a->clip("Coin"), b->clip("Coin"));
    EXPECT_EQ(a->clip("NoSuchClip"), nullptr);
    EXPECT_FALSE(a->has("coin")) << "names are case-sensitive";
}

TEST(ClipLibrary, TheSameRecipeAlwaysGivesTheSameSamples) {
    auto lib = ClipLibrary::shared(gameClips());
    for (const char* name : {"cityAmbientSound", "Death"}) {
        // Synthesises from the recipe again, outside the library, and compares the floats exactly.
        // Any noise in a recipe must therefore come out the same on each run.
        const AudioClip again = synthesize(*lib->recipe(name));
        EXPECT_EQ(again.samples, lib->clip(name)->samples) << name;
    }
}

TEST(ClipLibrary, OptionalDumpOfEveryClipForListening) {
    // FREEWHEEL_AUDIO_DUMP=DIR writes every clip there as a WAV file; otherwise one round trip.
    auto lib = ClipLibrary::shared(gameClips());
    const char* dump = std::getenv("FREEWHEEL_AUDIO_DUMP");
    const auto dir = dump ? std::filesystem::path(dump) : std::filesystem::temp_directory_path();
    // Without a dump folder only "Coin" is written, to the temporary folder, and removed again
    // after the checks.
    const auto names = dump ? lib->names() : std::vector<std::string>{"Coin"};
    for (const auto& name : names) {
        auto clip = lib->clip(name);
        const auto file = dir / (name + ".wav");
        writeWav(*clip, file);
        std::ifstream in(file, std::ios::binary);
        // A plain PCM WAV header is 44 bytes: "RIFF", a four-byte size, then "WAVEfmt " from byte
        // 8. The size at bytes 4 to 7 is not checked here.
        std::string header(44, '\0');
        in.read(header.data(), 44);
        EXPECT_EQ(header.substr(0, 4), "RIFF");
        EXPECT_EQ(header.substr(8, 8), "WAVEfmt ");
        // Two bytes for each sample, and samples counts all channels: 1000 stereo frames are 2000
        // samples, so the file has 4044 bytes.
        EXPECT_EQ(std::filesystem::file_size(file), 44 + 2 * clip->samples.size());
        if (!dump) std::filesystem::remove(file);
    }
}

// ---- the recipe format ----------------------------------------------------------------------

ClipRecipe recipeOf(const char* json) {
    return parseClipRecipe("T", nlohmann::json::parse(json), "test.json");
}

TEST(ClipRecipe, NoteNames) {
    EXPECT_FLOAT_EQ(noteFrequency("A4"), 440.0f);
    // C4 lies nine semitones below A4: 440 * 2^(-9/12) is about 261.626.
    EXPECT_NEAR(noteFrequency("C4"), 261.626f, 0.01f);
    EXPECT_FLOAT_EQ(noteFrequency("A#4"), noteFrequency("Bb4"));
    EXPECT_NEAR(noteFrequency("A3"), 220.0f, 1e-3f);
    // A name that cannot be read gives 0 and does not throw, so callers have to test for 0
    // themselves.
    for (const char* bad : {"", "H2", "A", "A44", "a4", "C#"})
        EXPECT_EQ(noteFrequency(bad), 0.0f) << bad;
}

TEST(ClipRecipe, PatternsHoldRestRepeatAndCountInBeats) {
    // 120 bpm: a beat is 0.5 s. The two-beat-long pattern repeats over the four beats.
    const ClipRecipe r = recipeOf(R"({"loop": true, "tempo": 120, "beats": 4, "layers": [
        {"wave": "sine", "step": 0.5, "gate": 0.5, "pattern": "C4 - . E4+G4@0.5"}]})");
    // Four beats of 0.5 s each.
    EXPECT_DOUBLE_EQ(r.length, 2.0);
    const auto& n = r.layers.at(0).notes;
    // A step is half a beat, 0.25 s. In the pattern "-" holds the note before it, "." rests, "+"
    // joins a chord and "@" sets the velocity. Four steps make 1 s, so the pattern plays twice in
    // the 2 s loop, with two notes each time.
    ASSERT_EQ(n.size(), 4u);
    EXPECT_DOUBLE_EQ(n[0].start, 0.0);
    EXPECT_DOUBLE_EQ(n[0].length, 0.25); // two steps of 0.25 s, gated by half
    // The chord is the fourth step, and three steps of 0.25 s come before it.
    EXPECT_DOUBLE_EQ(n[1].start, 0.75);
    ASSERT_EQ(n[1].frequencies.size(), 2u);
    EXPECT_FLOAT_EQ(n[1].frequencies[1], noteFrequency("G4"));
    EXPECT_FLOAT_EQ(n[1].velocity, 0.5f);
    // The second pass repeats both starts one pattern length later: 0 + 1 and 0.75 + 1.
    EXPECT_DOUBLE_EQ(n[2].start, 1.0);
    EXPECT_DOUBLE_EQ(n[3].start, 1.75);
}

TEST(ClipRecipe, BadRecipesNameTheClipLayerAndField) {
    struct Case {
        const char* json;
        const char* message;
    };
    // Each message is only a part of the expected text, so wording around it may change. What has
    // to stay is the place of the error, or the reason for it.
    const Case cases[] = {
        {R"({"layers": [{"wave": "sinus", "pitch": "A4"}]})", "clip 'T', layer 1, field 'wave'"},
        {R"({"layers": [{"pitch": "A4", "colour": 3}]})", "field 'colour': unknown field"},
        {R"({"layers": [{"pitch": "H4"}]})", "field 'pitch'"},
        {R"({"layers": [{"wave": "sine"}]})", "a tonal layer needs a 'pitch'"},
        {R"({"layers": [{"pitch": "A4", "gain": "loud"}]})", "field 'gain': expected a number"},
        {R"({"layers": [{"pitch": "A4", "pan": 3}]})", "field 'pan': must lie in [-1, 1]"},
        {R"({"loop": true, "layers": [{"pitch": "A4"}]})", "a loop needs its 'length' or 'beats'"},
        {R"({"sampleRate": 48000, "layers": [{"pitch": "A4"}]})", "must be 44100 or 22050"},
        {R"({"beats": 4, "layers": [{"pitch": "A4"}]})", "field 'beats': needs a 'tempo'"},
        {R"({"layers": []})", "field 'layers'"},
        {R"({"layers": [{"wave": "noise", "pattern": "x y", "step": 1}]})", "field 'pattern'"},
        {R"({"layers": [{"wave": "noise", "pattern": "x", "step": 0}]})",
         "a pattern needs a positive 'step'"},
        {R"({"layers": [{"pitch": "A4", "notes": [["A4", 0]]}]})", "field 'notes'"},
        {R"({"layers": [{"wave": "noise", "filter": {"type": "notch"}}]})", "layer 1, filter, field 'type'"},
    };
    for (const auto& c : cases) {
        try {
            recipeOf(c.json);
            // Reached only if the recipe was accepted. The failure is recorded without leaving the
            // loop, so the remaining cases still run.
            ADD_FAILURE() << "accepted " << c.json;
        } catch (const LoadError& e) {
            // Only a LoadError is caught here; an exception of another type would leave the loop
            // and fail the whole test.
            EXPECT_THAT(e.what(), HasSubstr("test.json: clip 'T'")) << c.json;
            EXPECT_THAT(e.what(), HasSubstr(c.message)) << c.json;
        }
    }
}

TEST(ClipLibrary, BadOrMissingClipsFilesAreClearErrors) {
    const auto dir = std::filesystem::temp_directory_path() / "freewheel-audio-test";
    std::filesystem::create_directories(dir);
    const auto file = dir / "clips.json";
    // The unnamed stream closes at the end of the statement, so the text is on disk before
    // fromFile() reads it. The same path is then truncated and written again for the next case.
    std::ofstream(file) << "{ not json";
    EXPECT_THROW(ClipLibrary::fromFile(file), LoadError);
    // This is valid JSON, so the error has to come from the missing clips and not from the parser.
    std::ofstream(file) << R"({"sounds": {}})";
    try {
        ClipLibrary::fromFile(file);
        ADD_FAILURE() << "accepted a file without clips";
    } catch (const LoadError& e) {
        EXPECT_THAT(e.what(), HasSubstr("clips.json"));
    }
    EXPECT_THROW(ClipLibrary::fromFile(dir / "missing.json"), LoadError);
    std::filesystem::remove_all(dir);
}

TEST(ClipSynth, LoopsFoldTheirRingingTailOntoTheirStart) {
    // A note that starts just before the end of a loop must be heard at the start of the next pass.
    const ClipRecipe r = recipeOf(R"({"loop": true, "length": 1, "layers": [
        {"wave": "sine", "pitch": "A4", "attack": 0.001, "release": 0.3, "notes": [["A4", 0.9, 0.1]]}]})");
    const AudioClip c = synthesize(r);
    // The recipe gives no sample rate, so one second at the default rate makes 44100 frames.
    ASSERT_EQ(c.frames(), 44100u);
    float startEnergy = 0, middleEnergy = 0;
    // The note ends at 0.9 + 0.1 = 1.0 s and its release rings on to 1.3 s, which folds onto 0 to
    // 0.3 s. This window covers the first 0.1 s of that; a sum of 100 over 4410 samples is a mean
    // level of about 0.023.
    for (std::size_t i = 0; i < 4410; ++i)
        startEnergy += std::abs(c.samples[i]);
    // From 0.5 to 0.6 s the folded tail has ended and the note has not begun, so the samples must
    // be exactly zero.
    for (std::size_t i = 22050; i < 26460; ++i)
        middleEnergy += std::abs(c.samples[i]);
    EXPECT_GT(startEnergy, 100.0f) << "the release should ring on into the start";
    EXPECT_EQ(middleEnergy, 0.0f);
}

TEST(ClipSynth, ContinuousLayersCrossfadeIntoTheirOwnStart) {
    // 123.3 Hz fits neither the 2 s loop nor the loop and its crossfade a whole number of times,
    // and the rumble wanders: cut or overlapped plainly, either would jump somewhere by far more
    // than between neighbouring samples.
    const ClipRecipe r =
        recipeOf(R"({"loop": true, "length": 2, "sampleRate": 22050, "crossfade": 0.2, "layers": [
        {"wave": "sine", "pitch": 123.3, "continuous": true},
        {"wave": "brown", "continuous": true, "filter": {"type": "lowpass", "cutoff": 200}}]})");
    // The sine makes 123.3 * 2 = 246.6 cycles in the loop, and 271.26 in the 2.2 s of loop and
    // crossfade together.
    const AudioClip c = synthesize(r);
    ASSERT_EQ(c.frames(), 44100u);
    float largestStep = 0;
    for (std::size_t i = 1; i < c.frames(); ++i)
        largestStep = std::max(largestStep, std::abs(c.samples[i] - c.samples[i - 1]));
    // A full-scale sine of 123.3 Hz moves by at most 2 * pi * 123.3 / 22050, about 0.035, between
    // samples. The limit leaves some room for the rumble, while a hard cut could jump by much
    // more.
    EXPECT_LT(largestStep, 0.05f);
    // The seam from last to first sample is outside the loop above, so it is held to the largest
    // step found inside the clip.
    EXPECT_LE(std::abs(c.samples.front() - c.samples.back()), largestStep);
}

TEST(ClipSynth, PanMakesStereoAndNormalisesToThePeak) {
    const ClipRecipe r = recipeOf(R"({"peak": 0.5, "layers": [
        {"wave": "triangle", "pitch": "A4", "pan": -1, "length": 0.1},
        {"wave": "triangle", "pitch": "E5", "pan": 1, "length": 0.1, "gain": 0.5}]})");
    const AudioClip c = synthesize(r);
    ASSERT_EQ(c.channels, 2);
    EXPECT_NEAR(c.peak(), 0.5f, 1e-6f);
    float left = 0, right = 0;
    for (std::size_t i = 0; i < c.frames(); ++i) {
        left = std::max(left, std::abs(c.samples[2 * i]));
        right = std::max(right, std::abs(c.samples[2 * i + 1]));
    }
    // Normalising scales both sides alike, so the right layer's gain of 0.5 survives as a ratio:
    // the left peaks at 0.5 and the right near 0.25. The tolerance allows for the two pitches
    // being sampled at different points of their waves.
    EXPECT_NEAR(right / left, 0.5f, 0.05f);
}

} // namespace
} // namespace fw
