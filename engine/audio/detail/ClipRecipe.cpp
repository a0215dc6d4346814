/*
 * Turns the JSON of one clip into a checked ClipRecipe whose note times are all in seconds. The
 * clip's tempo and length are settled first, because each layer needs them to convert beats and to
 * fill the clip. A layer then gets its notes from an explicit list, a step pattern or a single
 * pitch, and all three end up as the same NoteEvent list. Fields are range-checked as they are
 * read, and a failure throws LoadError with the clip, layer and field in its text.
 */
#include "engine/audio/detail/ClipRecipe.h"

#include <cmath>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/scene/SceneFile.h"

namespace fw {

using nlohmann::json;

// Works through the MIDI note number, where A4 is 69 and 440 Hz and each semitone multiplies by
// the twelfth root of two. "Bb3" gives 11 - 1 = 10, then 12 * (3 + 1) + 10 = 58, about 233.1 Hz.
// An accidental may cross the octave: "Cb4" gives 59, the same as "B3". Anything malformed returns
// 0, which pitches() turns into an error.
float noteFrequency(std::string_view note) {
    if (note.size() < 2) return 0;
    static constexpr int kSemitone[] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    const char letter = note[0];
    if (letter < 'A' || letter > 'G') return 0;
    int semitone = kSemitone[letter - 'A'];
    std::size_t i = 1;
    if (note[i] == '#') {
        ++semitone;
        ++i;
    } else if (note[i] == 'b') {
        --semitone;
        ++i;
    }
    // "C#" has used up its text here and has no octave to read.
    if (i >= note.size()) return 0;
    bool negative = false;
    if (note[i] == '-') {
        negative = true;
        ++i;
    }
    // Exactly one digit must be left, so "C10" and "A4x" are refused.
    if (i + 1 != note.size() || note[i] < '0' || note[i] > '9') return 0;
    const int octave = (negative ? -1 : 1) * (note[i] - '0');
    const int midi = 12 * (octave + 1) + semitone;
    return 440.0f * std::exp2((midi - 69) / 12.0f);
}

namespace {

// A clip is made whole in memory: its notes must end within this time, and a layer holds at most
// so many notes, so that a typo in a length cannot stall the game or exhaust its memory.
constexpr double kMaxClipSeconds = 120;
constexpr std::size_t kMaxNotes = 20000;

// Names where a value sits, for messages: "clips.json: clip 'Coin', layer 2, field 'wave'".
struct Where {
    std::string text;
    [[noreturn]] void fail(std::string_view field, std::string_view what) const {
        throw LoadError(text + ", field '" + std::string(field) + "': " + std::string(what));
    }
};

// Callers check that j is an object first, since it.key() throws on array elements. Refusing
// unknown fields makes a misspelt one an error instead of a silent default.
void checkKeys(const json& j, const std::set<std::string>& allowed, const Where& w) {
    for (auto it = j.begin(); it != j.end(); ++it)
        if (!allowed.count(it.key())) w.fail(it.key(), "unknown field");
}

// A missing key returns the fallback without a range check, so callers may pass a fallback outside
// [lo, hi].
float number(const json& j, std::string_view key, float fallback, const Where& w, float lo, float hi) {
    auto it = j.find(key);
    if (it == j.end()) return fallback;
    if (!it->is_number()) w.fail(key, "expected a number");
    const float v = it->get<float>();
    // Written as a negated test so that NaN fails it too.
    if (!(v >= lo && v <= hi)) {
        std::ostringstream msg;
        msg << "must lie in [" << lo << ", " << hi << "]";
        w.fail(key, msg.str());
    }
    return v;
}

bool flag(const json& j, std::string_view key, bool fallback, const Where& w) {
    auto it = j.find(key);
    if (it == j.end()) return fallback;
    if (!it->is_boolean()) w.fail(key, "expected true or false");
    return it->get<bool>();
}

// [rate, depth] pairs and similar short lists of numbers.
std::vector<float> numbers(const json& j, std::string_view key, std::size_t count, const Where& w) {
    auto it = j.find(key);
    if (it == j.end()) return {};
    // The exact count lets callers index the result once they know it is not empty; an empty
    // result means the key was absent.
    if (!it->is_array() || it->size() != count)
        w.fail(key, "expected a list of " + std::to_string(count) + " numbers");
    std::vector<float> out;
    for (const auto& v : *it) {
        if (!v.is_number()) w.fail(key, "expected numbers");
        // Rates, depths and ratios: far below a float's limit, and never infinite.
        if (!(std::fabs(v.get<double>()) <= 1e6)) w.fail(key, "a number past 1e6");
        out.push_back(v.get<float>());
    }
    return out;
}

// A pitch is a number of Hz, a note name ("C#5") or a chord of note names ("C4+E4+G4").
std::vector<float> pitches(const json& v, float transpose, std::string_view key, const Where& w) {
    std::vector<float> out;
    if (v.is_number()) {
        out.push_back(v.get<float>());
    } else if (v.is_string()) {
        const std::string s = v.get<std::string>();
        std::size_t from = 0;
        // The test is <= so that a trailing '+' is caught: in "C4+" the second piece starts at 3,
        // the size of the text, and is empty, which is not a note. An empty text fails the same
        // way.
        while (from <= s.size()) {
            const std::size_t plus = std::min(s.find('+', from), s.size());
            const float f = noteFrequency(std::string_view(s).substr(from, plus - from));
            if (f <= 0) w.fail(key, "'" + s + "' is not a note such as A4, C#5 or C4+E4+G4");
            out.push_back(f);
            from = plus + 1;
        }
    } else {
        w.fail(key, "expected a note name or a frequency");
    }
    for (float& f : out) {
        // Transposing is in semitones and applies to plain Hz values as well: 12 doubles the
        // frequency. The range is checked afterwards, so the transposed pitch is what must stay
        // below 20000 Hz.
        f *= std::exp2(transpose / 12.0f);
        if (!(f > 0 && f < 20000)) w.fail(key, "frequency out of range");
    }
    return out;
}

Wave waveNamed(const std::string& s, const Where& w) {
    if (s == "sine") return Wave::Sine;
    if (s == "triangle") return Wave::Triangle;
    if (s == "square") return Wave::Square;
    if (s == "saw") return Wave::Saw;
    if (s == "noise") return Wave::Noise;
    if (s == "brown") return Wave::Brown;
    w.fail("wave", "'" + s + "' is none of sine, triangle, square, saw, noise, brown");
}

// "C4 - E4 . x@0.5 | G4+B4": one token per step; '-' holds the previous note, '.' rests,
// 'x' is the layer's own pitch, '@' sets the velocity, '|' is only for the eye.
void readPattern(const std::string& pattern, double step, double offset, double clipLength,
                 const std::vector<float>& ownPitch, bool tonal, float transpose, float gate, const Where& w,
                 std::vector<NoteEvent>& out) {
    std::vector<std::string> tokens;
    std::istringstream in(pattern);
    for (std::string t; in >> t;)
        if (t != "|") tokens.push_back(t);
    if (tokens.empty()) w.fail("pattern", "is empty");
    const double span = tokens.size() * step;
    // The pattern repeats until it covers the clip: 4 tokens of 0.5 s span 2 s, so a 5 s clip
    // takes ceil(2.5) = 3 passes and the last runs past the end. The 1e-9 keeps rounding error
    // from adding a pass when the span fits exactly. A clip without a length plays the pattern
    // once.
    const double times = clipLength > 0 ? std::max(1.0, std::ceil((clipLength - offset) / span - 1e-9)) : 1.0;
    // Compared as doubles before the cast below, because a tiny step can give a count that an int
    // cannot hold.
    if (times * double(tokens.size()) > double(kMaxNotes))
        w.fail("pattern", "repeats to more than " + std::to_string(kMaxNotes) + " steps; make 'step' longer");
    const int repeats = int(times);
    for (int r = 0; r < repeats; ++r) {
        constexpr std::size_t kNone = ~std::size_t{0};
        // An index rather than a pointer, since out may reallocate as it grows. It starts afresh
        // on each pass, so a '-' at the head of the pattern does not prolong the last note of the
        // pass before.
        std::size_t held = kNone; // index into out of the sounding note
        for (std::size_t i = 0; i < tokens.size(); ++i) {
            const std::string& t = tokens[i];
            const double start = offset + r * span + i * step;
            if (t == "-") {
                // With no note held, after a rest or at the start of a pass, '-' is simply another
                // rest.
                if (held != kNone) out[held].length += step;
                continue;
            }
            // The gate is applied once the note has its full held length. With step 0.5 and gate
            // 0.8, "C4 - E4" gives C4 (0.5 + 0.5) * 0.8 = 0.8 s and E4 0.4 s.
            if (held != kNone) out[held].length *= gate;
            held = kNone;
            if (t == ".") continue;
            NoteEvent n;
            n.start = start;
            n.length = step;
            std::string note = t;
            if (auto at = t.find('@'); at != std::string::npos) {
                note = t.substr(0, at);
                try {
                    n.velocity = std::stof(t.substr(at + 1));
                } catch (const std::exception&) {
                    w.fail("pattern", "bad velocity in '" + t + "'");
                }
                if (!(n.velocity >= 0 && n.velocity <= 2))
                    w.fail("pattern", "velocity out of [0, 2] in '" + t + "'");
            }
            if (note == "x") {
                if (ownPitch.empty() && tonal) w.fail("pattern", "'x' needs the layer's 'pitch'");
                // ownPitch was transposed when it was read, so it is copied as it is. A noise
                // layer without a pitch still needs one entry, because the synthesiser renders one
                // voice per frequency; the value itself does not affect noise.
                n.frequencies = ownPitch.empty() ? std::vector<float>{440.0f} : ownPitch;
            } else {
                n.frequencies = pitches(json(note), transpose, "pattern", w);
            }
            out.push_back(std::move(n));
            held = out.size() - 1;
        }
        // No later token closes the last note of a pass, so its gate is applied here.
        if (held != kNone) out[held].length *= gate;
    }
}

// Fields left out keep the defaults of LayerRecipe unless a fallback is given here. beat is the
// length of a beat in seconds, or 1 without a tempo; note starts, lengths, steps and offsets are
// multiplied by it, while envelope, glide and filter times are plain seconds.
LayerRecipe parseLayer(const json& j, double beat, double clipLength, const Where& w) {
    if (!j.is_object()) w.fail("layers", "each layer must be an object");
    checkKeys(j, {"wave",    "duty",       "gain",      "pan",     "attack",  "decay",  "sustain",
                  "release", "glide",      "glideTime", "vibrato", "tremolo", "detune", "fm",
                  "filter",  "continuous", "pitch",     "at",      "length",  "notes",  "pattern",
                  "step",    "gate",       "transpose", "offset"},
              w);
    LayerRecipe l;
    if (auto it = j.find("wave"); it != j.end()) {
        if (!it->is_string()) w.fail("wave", "expected a name");
        l.wave = waveNamed(it->get<std::string>(), w);
    }
    l.duty = number(j, "duty", l.duty, w, 0.05f, 0.95f);
    l.gain = number(j, "gain", l.gain, w, 0, 4);
    l.pan = number(j, "pan", l.pan, w, -1, 1);
    l.attack = number(j, "attack", l.attack, w, 0, 10);
    l.decay = number(j, "decay", l.decay, w, 0, 10);
    // The default depends on decay, which must therefore be read first: a layer with a decay dies
    // away to silence, one without holds its full level.
    l.sustain = number(j, "sustain", l.decay > 0 ? 0.0f : 1.0f, w, 0, 1);
    l.release = number(j, "release", l.release, w, 0.001f, 10);
    l.glide = number(j, "glide", 0, w, -48, 48);
    l.glideTime = number(j, "glideTime", 0, w, 0, 10);
    if (auto v = numbers(j, "vibrato", 2, w); !v.empty()) {
        l.vibratoRate = v[0];
        l.vibratoDepth = v[1];
    }
    if (auto v = numbers(j, "tremolo", 2, w); !v.empty()) {
        l.tremoloRate = v[0];
        l.tremoloDepth = v[1];
        // numbers() only limits the size of a value, so the depth needs its own range. A depth
        // above 1 would turn the tremolo's gain negative.
        if (!(v[1] >= 0 && v[1] <= 1)) w.fail("tremolo", "depth must lie in [0, 1]");
    }
    l.detune = number(j, "detune", 0, w, -100, 100);
    if (auto v = numbers(j, "fm", 3, w); !v.empty()) {
        l.fmRatio = v[0];
        l.fmIndex = v[1];
        l.fmDecay = v[2];
    }
    if (auto it = j.find("filter"); it != j.end()) {
        const Where fw{w.text + ", filter"};
        if (!it->is_object()) w.fail("filter", "expected an object");
        checkKeys(*it, {"type", "cutoff", "to", "q", "time"}, fw);
        const std::string type = it->value("type", std::string("lowpass"));
        if (type == "lowpass")
            l.filter = FilterMode::Lowpass;
        else if (type == "highpass")
            l.filter = FilterMode::Highpass;
        else if (type == "bandpass")
            l.filter = FilterMode::Bandpass;
        else
            fw.fail("type", "'" + type + "' is none of lowpass, highpass, bandpass");
        l.cutoff = number(*it, "cutoff", l.cutoff, fw, 20, 18000);
        l.cutoffEnd = number(*it, "to", 0, fw, 0, 18000);
        // 0 means that the cutoff stays fixed, so number() has to let it through and the gap
        // between 0 and 20 is closed here.
        if (l.cutoffEnd > 0 && l.cutoffEnd < 20) fw.fail("to", "must be at least 20 Hz");
        l.resonance = number(*it, "q", l.resonance, fw, 0.3f, 20);
        l.sweepTime = number(*it, "time", 0, fw, 0, 60);
    }
    l.continuous = flag(j, "continuous", false, w);

    const float transpose = number(j, "transpose", 0, w, -48, 48);
    std::vector<float> ownPitch;
    if (auto it = j.find("pitch"); it != j.end()) ownPitch = pitches(*it, transpose, "pitch", w);
    // Noise and brown noise ignore frequency, which is why such layers may leave out 'pitch'.
    const bool tonal = l.wave != Wave::Noise && l.wave != Wave::Brown;
    const float gate = number(j, "gate", 1, w, 0.05f, 1);
    const double offset = number(j, "offset", 0, w, 0, 1e4) * beat;

    const int sources = int(j.contains("notes")) + int(j.contains("pattern")) + int(l.continuous);
    if (sources > 1) w.fail("notes", "a layer has one of 'notes', 'pattern' or 'continuous'");
    // A continuous layer takes its note length from the clip, so the clip's length must be known
    // beforehand.
    if (l.continuous && clipLength <= 0) w.fail("continuous", "needs the clip's 'length' or 'beats'");

    if (auto it = j.find("notes"); it != j.end()) {
        if (!it->is_array() || it->empty())
            w.fail("notes", "expected a list of [pitch, start, length, velocity?]");
        for (const auto& n : *it) {
            if (!n.is_array() || n.size() < 3 || n.size() > 4 || !n[1].is_number() || !n[2].is_number() ||
                (n.size() == 4 && !n[3].is_number()))
                w.fail("notes", "each note is [pitch, start, length] or [pitch, start, length, velocity]");
            NoteEvent e;
            e.frequencies = pitches(n[0], transpose, "notes", w);
            e.start = offset + n[1].get<double>() * beat;
            e.length = n[2].get<double>() * beat;
            // The double is capped before the cast because a value beyond a float's range has no
            // defined conversion. The cap is still far above 2, so such a velocity is refused
            // below.
            e.velocity = n.size() == 4 ? static_cast<float>(std::min(n[3].get<double>(), 1e6)) : 1.0f;
            if (e.start < 0 || e.length < 0 || e.velocity < 0)
                w.fail("notes", "negative start, length or velocity");
            if (e.velocity > 2) w.fail("notes", "velocity out of [0, 2]");
            l.notes.push_back(std::move(e));
        }
    } else if (auto pat = j.find("pattern"); pat != j.end()) {
        if (!pat->is_string()) w.fail("pattern", "expected a text of steps");
        const double step = number(j, "step", 0, w, 0, 64) * beat;
        if (step <= 0) w.fail("step", "a pattern needs a positive 'step'");
        readPattern(pat->get<std::string>(), step, offset, clipLength, ownPitch, tonal, transpose, gate, w,
                    l.notes);
    } else {
        // With neither notes nor a pattern the layer plays one note at its own pitch.
        if (ownPitch.empty() && tonal) w.fail("pitch", "a tonal layer needs a 'pitch'");
        NoteEvent e;
        e.frequencies = ownPitch.empty() ? std::vector<float>{440.0f} : ownPitch;
        e.start = l.continuous ? 0 : number(j, "at", 0, w, 0, 1e4) * beat;
        // The note fills the rest of the clip, or lasts 0.1 s when the clip has no set length. The
        // fallback is divided by beat because the result is multiplied by it again: in a 2 s clip
        // at tempo 120, a note at beat 1 starts at 0.5 s, and the remaining 1.5 s becomes 3 beats
        // and then 1.5 s.
        const double fallback = clipLength > 0 ? clipLength - e.start : 0.1;
        e.length = l.continuous ? clipLength : number(j, "length", float(fallback / beat), w, 0, 1e4) * beat;
        l.notes.push_back(std::move(e));
    }
    if (l.notes.size() > kMaxNotes) w.fail("notes", "more than " + std::to_string(kMaxNotes) + " notes");
    // The release counts towards the limit because synthesize() sizes a clip without a set length
    // by the end of its longest release.
    for (const auto& n : l.notes)
        if (!(n.start + n.length + l.release <= kMaxClipSeconds)) {
            std::ostringstream msg;
            msg << "a note ends at " << n.start + n.length + l.release << " s, past the longest clip ("
                << kMaxClipSeconds << " s)";
            w.fail(j.contains("notes") ? "notes" : j.contains("pattern") ? "pattern" : "length", msg.str());
        }
    if (!tonal)
        for (auto& n : l.notes)
            n.frequencies.resize(1); // a chord of noise is just louder noise
    return l;
}

// FNV-1a over the bytes of the name, so a clip gets the same noise on every run and renaming it
// changes the noise. 0 is mapped to 1 to keep the seed nonzero.
std::uint32_t hashName(std::string_view s) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : s)
        h = (h ^ c) * 16777619u;
    return h ? h : 1;
}

} // namespace

ClipRecipe parseClipRecipe(std::string_view name, const json& j, std::string_view where) {
    const Where w{std::string(where) + ": clip '" + std::string(name) + "'"};
    if (!j.is_object()) w.fail("", "expected an object");
    checkKeys(j, {"sampleRate", "length", "tempo", "beats", "loop", "peak", "crossfade", "layers", "comment"},
              w);
    ClipRecipe r;
    r.name = std::string(name);
    r.seed = hashName(name);
    r.sampleRate = int(number(j, "sampleRate", 44100, w, 8000, 96000));
    if (r.sampleRate != 44100 && r.sampleRate != 22050) w.fail("sampleRate", "must be 44100 or 22050");
    const float tempo = number(j, "tempo", 0, w, 0, 400);
    // At tempo 120 a beat is 0.5 s. Without a tempo it is 1, so the same formulas read their
    // numbers as seconds.
    const double beat = tempo > 0 ? 60.0 / tempo : 1.0;
    if (j.contains("beats") && j.contains("length")) w.fail("beats", "give 'beats' or 'length', not both");
    if (j.contains("beats") && tempo <= 0) w.fail("beats", "needs a 'tempo'");
    r.length = j.contains("beats") ? number(j, "beats", 0, w, 0.01f, 1024) * beat
                                   : number(j, "length", 0, w, 0, 120);
    // Only 'beats' can get here, as 'length' is already limited to 120: 1024 beats at tempo 120
    // would be 512 s.
    if (r.length > kMaxClipSeconds)
        w.fail("beats", "the clip would last longer than the longest clip (120 s)");
    r.loop = flag(j, "loop", false, w);
    // A loop cannot take its length from its last note, since the synthesiser folds the sound at
    // this length.
    if (r.loop && r.length <= 0) w.fail("length", "a loop needs its 'length' or 'beats'");
    r.peak = number(j, "peak", r.peak, w, 0.01f, 0.95f);
    r.crossfade = number(j, "crossfade", float(r.crossfade), w, 0.001f, 5);
    // The run-on is blended over the start of the loop, so it may take up at most half of it: a
    // 0.4 s loop gets 0.2 s instead of the default 0.3 s.
    if (r.loop && r.crossfade > r.length / 2) r.crossfade = r.length / 2;
    auto layers = j.find("layers");
    if (layers == j.end() || !layers->is_array() || layers->empty())
        w.fail("layers", "expected a list of layers");
    // Layers are numbered from 1 in messages.
    for (std::size_t i = 0; i < layers->size(); ++i)
        r.layers.push_back(
            parseLayer((*layers)[i], beat, r.length, Where{w.text + ", layer " + std::to_string(i + 1)}));
    return r;
}

} // namespace fw
