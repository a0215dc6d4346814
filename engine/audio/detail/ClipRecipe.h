#pragma once
// How to make a clip: layers of simple instruments playing notes, read from clips.json.
//
// A clip is a list of layers; each layer is one instrument (a wave through an envelope and an
// optional filter) playing notes. Times are in beats when the clip has a tempo, else in seconds.
// Loops are folded so that their end runs straight into their start.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace fw {

enum class Wave { Sine, Triangle, Square, Saw, Noise, Brown };
enum class FilterMode { None, Lowpass, Highpass, Bandpass };

/// One note (or chord) of a layer, in seconds.
struct NoteEvent {
    double start = 0;
    double length = 0;              // until the release begins
    std::vector<float> frequencies; // Hz; several for a chord
    float velocity = 1;
};

struct LayerRecipe {
    Wave wave = Wave::Sine;
    float duty = 0.5f; // square waves: high part of a cycle
    float gain = 1;
    float pan = 0;                                                  // -1 left .. 1 right
    float attack = 0.005f, decay = 0, sustain = 1, release = 0.05f; // seconds, level
    float glide = 0, glideTime = 0;                                 // semitones over seconds (0: note)
    float vibratoRate = 0, vibratoDepth = 0;                        // Hz, semitones
    float tremoloRate = 0, tremoloDepth = 0;                        // Hz, 0..1
    float detune = 0;                                               // cents of a second oscillator
    float fmRatio = 0, fmIndex = 0, fmDecay = 0;                    // sine phase modulation
    FilterMode filter = FilterMode::None;
    float cutoff = 1000, cutoffEnd = 0, resonance = 0.7f, sweepTime = 0; // Hz, Hz (0: fixed), Q, s
    bool continuous = false;                                             // sounds through the whole clip
    std::vector<NoteEvent> notes;
};

struct ClipRecipe {
    std::string name;
    int sampleRate = 44100;
    double length = 0; // seconds; 0: until the last note ends
    bool loop = false;
    float peak = 0.7f;      // the loudest sample after making
    double crossfade = 0.3; // seconds, continuous layers of loops
    std::uint32_t seed = 1; // noise; from the name
    std::vector<LayerRecipe> layers;
};

/// Reads one clip's recipe; throws LoadError naming `where`, the clip and the field.
ClipRecipe parseClipRecipe(std::string_view name, const nlohmann::json& j, std::string_view where);

/// The frequency of a note name such as "A4", "C#5" or "Bb3"; 0 when it is not one.
float noteFrequency(std::string_view note);

} // namespace fw
