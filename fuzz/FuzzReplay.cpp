// Replay files: read as a whole file, and (since random bytes seldom pass the checksum) as a body
// wrapped in a sound header, so that the body's reader meets every kind of damage; what reads is
// fed into an Input as a playback would.
#include <zlib.h>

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
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
    };
    u32(fw::Replay::kVersion);
    u32(static_cast<std::uint32_t>(body.size()));
    u32(static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(packed.data()), static_cast<uInt>(packed.size()))));
    return out + packed;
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
    return 0;
}
