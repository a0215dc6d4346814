/*
 * Keeps synthesised clips on disk, so that a recipe is synthesised only when no usable file exists
 * for it. A fingerprint of the recipe stands in both the file name and the header, so a changed
 * recipe looks for another file. A file that fails a check counts as a miss, and makeClip() then
 * synthesises and stores the clip anew. Header and samples are raw memory, in the machine's own
 * byte order.
 */
#include "engine/audio/detail/ClipCache.h"

#include <cctype>
#include <cstring>
#include <fstream>
#include <string>

#include "engine/app/CacheFolder.h"
#include "engine/audio/detail/ClipSynth.h"

namespace fw {
namespace {

// Bump when the synthesiser's output changes for the same recipe.
constexpr std::uint64_t kSynthVersion = 1;
constexpr char kMagic[8] = {'F', 'W', 'C', 'L', 'I', 'P', '1', '\0'};

// A running 64-bit hash: each byte is XORed in before the multiplication, so the order of the
// bytes matters.
struct Fnv {
    std::uint64_t h = 1469598103934665603ull;
    void bytes(const void* p, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i)
            h = (h ^ b[i]) * 1099511628211ull;
    }
    // Hashes the value's own bytes, so it suits plain numbers, flags and enums but not structs
    // with padding or types that hold pointers. Strings take the overload below.
    template <class T> void add(const T& v) { bytes(&v, sizeof v); }
    void add(const std::string& s) {
        // The length goes first, so that "ab" then "c" differs from "a" then "bc".
        add(s.size());
        bytes(s.data(), s.size());
    }
};

// Written to disk as it lies in memory, 40 bytes. The explicit pad puts samples at offset 32
// without hidden filler; changing a field's size or order makes existing files unreadable.
struct Header {
    char magic[8];
    std::uint64_t fingerprint;
    std::int32_t sampleRate, channels;
    std::uint32_t loopable;
    std::uint32_t pad;
    std::uint64_t samples;
};

std::filesystem::path fileFor(const std::filesystem::path& folder, const ClipRecipe& r) {
    std::string safe;
    // Different names may come out alike here ("a b" and "a_b"), but the fingerprint covers the
    // real name and keeps their files apart.
    for (char c : r.name)
        safe += (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-') ? c : '_';
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(recipeFingerprint(r)));
    return folder / (safe + "-" + hex + ".clip");
}

} // namespace

// Each recipe value that affects the sound has to be added here, or a change to it would still
// find the old file. List sizes go in before their items, so that moving a note from one layer to
// the next changes the hash.
std::uint64_t recipeFingerprint(const ClipRecipe& r) {
    Fnv f;
    f.add(kSynthVersion);
    f.add(r.name);
    f.add(r.sampleRate);
    f.add(r.length);
    f.add(r.loop);
    f.add(r.peak);
    f.add(r.crossfade);
    f.add(r.seed);
    f.add(r.layers.size());
    for (const LayerRecipe& l : r.layers) {
        f.add(l.wave);
        for (float v :
             {l.duty,         l.gain,      l.pan,       l.attack,      l.decay,        l.sustain,
              l.release,      l.glide,     l.glideTime, l.vibratoRate, l.vibratoDepth, l.tremoloRate,
              l.tremoloDepth, l.detune,    l.fmRatio,   l.fmIndex,     l.fmDecay,      l.cutoff,
              l.cutoffEnd,    l.resonance, l.sweepTime})
            f.add(v);
        f.add(l.filter);
        f.add(l.continuous);
        f.add(l.notes.size());
        for (const NoteEvent& n : l.notes) {
            f.add(n.start);
            f.add(n.length);
            f.add(n.velocity);
            f.add(n.frequencies.size());
            for (float hz : n.frequencies)
                f.add(hz);
        }
    }
    return f.h;
}

std::optional<AudioClip> loadCachedClip(const std::filesystem::path& folder, const ClipRecipe& recipe,
                                        bool withSamples) {
    if (folder.empty()) return std::nullopt;
    std::ifstream in(fileFor(folder, recipe), std::ios::binary);
    if (!in) return std::nullopt;
    Header h{};
    if (!in.read(reinterpret_cast<char*>(&h), sizeof h)) return std::nullopt;
    // The limit on samples comes before the resize below, so a damaged header cannot ask for more
    // than 2^28 floats, which is 1 GiB.
    if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0 || h.fingerprint != recipeFingerprint(recipe) ||
        (h.channels != 1 && h.channels != 2) || h.sampleRate <= 0 || h.samples > (1ull << 28))
        return std::nullopt;
    AudioClip clip;
    clip.name = recipe.name;
    clip.sampleRate = h.sampleRate;
    clip.channels = h.channels;
    clip.loopable = h.loopable != 0;
    const auto bytes = static_cast<std::streamsize>(h.samples * sizeof(float));
    if (!withSamples) {
        // Checks the length without reading the samples: 1000 samples need a file of 40 + 4000 =
        // 4040 bytes. In stereo they make 500 frames.
        in.seekg(0, std::ios::end);
        if (!in || in.tellg() != static_cast<std::streamoff>(sizeof h) + bytes) return std::nullopt;
        clip.unkeptFrames = static_cast<std::size_t>(h.samples) / static_cast<std::size_t>(h.channels);
        return clip;
    }
    clip.samples.resize(static_cast<std::size_t>(h.samples));
    // The file must end exactly with the last sample; a short read or a byte too many makes it a
    // miss.
    if (!in.read(reinterpret_cast<char*>(clip.samples.data()), bytes) || in.peek() != EOF)
        return std::nullopt;
    return clip;
}

// Returns false when there is no cache folder; otherwise the result is that of the write.
bool storeCachedClip(const std::filesystem::path& folder, const ClipRecipe& recipe, const AudioClip& clip) {
    if (folder.empty()) return false;
    Header h{};
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.fingerprint = recipeFingerprint(recipe);
    h.sampleRate = clip.sampleRate;
    h.channels = clip.channels;
    h.loopable = clip.loopable ? 1 : 0;
    h.samples = clip.samples.size();
    return writeCacheFile(fileFor(folder, recipe),
                          {std::string_view(reinterpret_cast<const char*>(&h), sizeof h),
                           std::string_view(reinterpret_cast<const char*>(clip.samples.data()),
                                            clip.samples.size() * sizeof(float))});
}

namespace {

std::filesystem::path clipFolder() {
    const std::filesystem::path base = userCacheFolder();
    // An empty base stays empty, which turns the cache off; joining it with "clips" would name a
    // folder in the working directory.
    return base.empty() ? base : base / "clips";
}

} // namespace

AudioClip makeClip(const ClipRecipe& recipe) {
    const std::filesystem::path folder = clipFolder();
    if (auto cached = loadCachedClip(folder, recipe)) return std::move(*cached);
    AudioClip clip = synthesize(recipe);
    // The result is ignored on purpose of use: a failed store costs only another synthesis next
    // time.
    storeCachedClip(folder, recipe, clip);
    return clip;
}

AudioClip makeClipOutline(const ClipRecipe& recipe) {
    if (auto cached = loadCachedClip(clipFolder(), recipe, false)) return std::move(*cached);
    // A miss makes the whole clip, which also stores it, so a later outline can come from the
    // file's header.
    AudioClip clip = makeClip(recipe);
    // Must come before the samples are dropped, as frames() counts them while they are there and
    // reads unkeptFrames afterwards.
    clip.unkeptFrames = clip.frames();
    clip.samples = {};
    return clip;
}

} // namespace fw
