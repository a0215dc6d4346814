/*
 * Measures a clip's level and writes it out as a WAV file. The number writers put the low byte
 * first whatever the machine's own order, as WAV requires.
 */
#include "engine/audio/detail/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <stdexcept>

namespace fw {

float AudioClip::peak() const {
    float p = 0;
    for (float s : samples)
        p = std::max(p, std::abs(s));
    return p;
}

// Sums in double so that long clips lose little precision. Samples 0.6 and 0.8 give the root of
// 1.0 / 2, about 0.707.
float AudioClip::rms() const {
    if (samples.empty()) return 0;
    double sum = 0;
    for (float s : samples)
        sum += double(s) * s;
    return float(std::sqrt(sum / samples.size()));
}

namespace {

void put16(std::ofstream& out, std::uint16_t v) {
    const char b[2] = {char(v & 0xff), char(v >> 8)};
    out.write(b, 2);
}

void put32(std::ofstream& out, std::uint32_t v) {
    put16(out, std::uint16_t(v & 0xffff));
    put16(out, std::uint16_t(v >> 16));
}

} // namespace

void writeWav(const AudioClip& clip, const std::filesystem::path& file) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("cannot write " + file.string());
    const auto dataBytes = std::uint32_t(clip.samples.size() * 2);
    out.write("RIFF", 4);
    // The size that follows RIFF leaves out the first 8 bytes: 4 for WAVE, 24 for the format chunk
    // and 8 for the data chunk's head make 36.
    put32(out, 36 + dataBytes);
    out.write("WAVEfmt ", 8);
    put32(out, 16);
    put16(out, 1); // integer PCM
    put16(out, std::uint16_t(clip.channels));
    put32(out, std::uint32_t(clip.sampleRate));
    put32(out, std::uint32_t(clip.sampleRate * clip.channels * 2));
    put16(out, std::uint16_t(clip.channels * 2));
    put16(out, 16);
    out.write("data", 4);
    put32(out, dataBytes);
    for (float s : clip.samples) {
        // Without the clamp a sample past full scale would wrap round in 16 bits. 1.0 becomes
        // 32767 and -1.0 becomes -32767.
        const float c = std::clamp(s, -1.0f, 1.0f);
        put16(out, std::uint16_t(std::int16_t(std::lround(c * 32767.0f))));
    }
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

} // namespace fw
