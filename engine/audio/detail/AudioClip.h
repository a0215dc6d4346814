#pragma once
// A sound in memory: 32-bit float PCM, mono or interleaved stereo. A run with nothing to hear it
// on keeps only a clip's format and length (no samples): enough to know how long it plays.
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace fw {

struct AudioClip {
    std::string name;
    int sampleRate = 44100;       // 44100 or 22050
    int channels = 1;             // 1 or 2, interleaved
    bool loopable = false;        // made to repeat without a seam
    std::vector<float> samples;   // in [-1, 1]
    std::size_t unkeptFrames = 0; // the length of a clip kept without its samples

    std::size_t frames() const {
        return channels <= 0 ? 0 : samples.empty() ? unkeptFrames : samples.size() / channels;
    }
    double length() const { return sampleRate > 0 ? double(frames()) / sampleRate : 0; } // seconds
    float peak() const; // largest absolute sample
    float rms() const;  // root mean square over all samples
};

/// Writes the clip as a 16-bit PCM WAV file (for listening to what the synthesiser made).
void writeWav(const AudioClip& clip, const std::filesystem::path& file);

} // namespace fw
