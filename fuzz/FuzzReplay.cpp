// Replay files: read as a whole file, and (since random bytes seldom pass the checksum) as a body
// wrapped in a sound header, so that the body's reader meets every kind of damage; and as a body
// built from counts the input chooses (stored entries, frames, each frame's events, any of them
// far beyond what follows), so that the counts' limits are met without random bytes having to
// spell a large number. What reads is fed into an Input as a playback would.
#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>

#include "engine/input/Input.h"
#include "engine/replay/Replay.h"

namespace {

std::string wrapped(const std::string& body) {
    uLongf size = compressBound(static_cast<uLong>(body.size()));
    std::string packed(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(body.data()),
                  static_cast<uLong>(body.size()), 1) != Z_OK)
        return {};
    packed.resize(size);
    std::string out = "FWRP";
    auto u32 = [&out](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<char>(v >> (8 * i)));
    };
    u32(fw::Replay::kVersion);
    u32(static_cast<std::uint32_t>(body.size()));
    u32(static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(packed.data()), static_cast<uInt>(packed.size()))));
    return out + packed;
}

class Bytes {
  public:
    Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool empty() const { return at_ >= size_; }
    std::uint8_t u8() { return at_ < size_ ? data_[at_++] : 0; }
    std::uint32_t u32() {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= static_cast<std::uint32_t>(u8()) << (8 * i);
        return v;
    }

  private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

void varint(std::string& out, std::uint64_t v) {
    for (; v >= 0x80; v >>= 7)
        out.push_back(static_cast<char>(v | 0x80));
    out.push_back(static_cast<char>(v));
}

// A count the input picks: mostly small, sometimes at or beyond a limit, sometimes absurd.
std::uint64_t count(Bytes& in, std::uint64_t limit) {
    switch (in.u8() % 4) {
    case 0:
        return in.u8();
    case 1:
        return limit + (in.u8() % 3) - 1;
    case 2:
        return in.u32();
    default:
        return (std::uint64_t{in.u32()} << 32) | in.u32();
    }
}

// What the body holds of a claimed count: never more than a little, so that a run stays fast.
constexpr std::uint64_t kWritten = 1024;

std::string counted(Bytes& in) {
    std::string b;
    varint(b, in.u32()); // seed
    varint(b, 1);
    b.push_back('S');  // scene
    b.append(3, '\0'); // clock, width, height
    const std::uint64_t prefs = count(in, fw::Replay::kMaxPrefs);
    varint(b, prefs);
    for (std::uint64_t i = 0; i < std::min(prefs, kWritten); ++i)
        b.append("\0\0\0", 3);
    const std::uint64_t frames = count(in, fw::Replay::kMaxFrames);
    varint(b, frames);
    for (std::uint64_t f = 0; f < std::min(frames, std::uint64_t{64}) && !in.empty(); ++f) {
        const std::uint64_t events = count(in, fw::Replay::kMaxFrameEvents);
        varint(b, (events << 1) | (f ? 1 : 0));
        if (!f) b.append("\x89\x88\x88\x3c", 4); // 1/60 s
        const char tag = static_cast<char>(in.u8());
        b.append(static_cast<std::size_t>(std::min(events, kWritten)), tag);
    }
    b.append(8, '\0'); // distance
    varint(b, count(in, fw::Replay::kMaxPoses));
    while (!in.empty())
        b.push_back(static_cast<char>(in.u8()));
    return b;
}

void play(const std::string& bytes) {
    fw::Replay r;
    try {
        r = fw::decodeReplay(bytes, "fuzz.fwr");
    } catch (const fw::ReplayError&) {
        return;
    }
    fw::Input input;
    double t = 0;
    for (const auto& f : r.frames) {
        t += f.seconds;
        input.beginFrame(t);
        for (const auto& e : f.events)
            if (const auto* in = std::get_if<fw::InputEvent>(&e)) input.apply(*in);
    }
    // What reads writes again and reads back.
    (void)fw::decodeReplay(fw::encodeReplay(r), "again.fwr");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    play(bytes);
    play(wrapped(bytes));
    Bytes in(data, size);
    play(wrapped(counted(in)));
    return 0;
}
