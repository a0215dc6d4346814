#pragma once
// Kept-ride files built byte by byte, for tests that need what the game would never write.
#include <zlib.h>

#include <bit>
#include <cstdint>
#include <string>

#include "engine/replay/Replay.h"

namespace replaytest {

/// A body's fields in the file's encoding.
struct Body {
    std::string bytes;
    Body& u8(std::uint8_t v) {
        bytes.push_back(static_cast<char>(v));
        return *this;
    }
    Body& varint(std::uint64_t v) {
        for (; v >= 0x80; v >>= 7)
            u8(static_cast<std::uint8_t>(v | 0x80));
        return u8(static_cast<std::uint8_t>(v));
    }
    Body& f32(float f) {
        const auto bits = std::bit_cast<std::uint32_t>(f);
        for (int i = 0; i < 4; ++i)
            u8(static_cast<std::uint8_t>(bits >> (8 * i)));
        return *this;
    }
    Body& repeat(std::uint8_t v, std::size_t n) {
        bytes.append(n, static_cast<char>(v));
        return *this;
    }
    /// Seed 1, scene "S", clock 0, no size; then `prefs` entries follow.
    static Body start(std::uint64_t prefs) {
        return std::move(Body{}.varint(1).varint(1).u8('S').u8(0).u8(0).u8(0).varint(prefs));
    }
    /// The end of a body: distance 0, no poses, no ghost; from version 3 on, a start at nought.
    Body& end(std::uint32_t version = fw::Replay::kVersion) {
        repeat(0, 8).u8(0).u8(0);
        if (version >= 3) varint(0).repeat(0, 16).f32(1).u8(0).repeat(0, 8).u8(0).u8(0);
        return *this;
    }
};

/// The header as the game writes it, around a body of our choosing; `after` follows the packed
/// body, inside the checksum.
inline std::string withBody(const std::string& plain, std::uint32_t version = fw::Replay::kVersion,
                            const std::string& after = "") {
    uLongf size = compressBound(static_cast<uLong>(plain.size()));
    std::string packed(size, '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(plain.data()),
             static_cast<uLong>(plain.size()));
    packed.resize(size);
    packed += after;
    std::string out = "FWRP";
    auto u32 = [&out](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<char>(v >> (8 * i)));
    };
    u32(version);
    u32(static_cast<std::uint32_t>(plain.size()));
    u32(static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(packed.data()), static_cast<uInt>(packed.size()))));
    return out + packed;
}

/// The event tag of a release of every key and pointer: one byte, the smallest event there is.
inline constexpr std::uint8_t kReleaseAll = static_cast<std::uint8_t>(fw::InputEvent::Kind::ReleaseAll);

} // namespace replaytest
