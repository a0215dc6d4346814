#pragma once
// Reading a file whose size has a limit.
#include <algorithm>
#include <array>
#include <cstddef>
#include <istream>
#include <string>

namespace fw {

/// Reads up to limit + 1 bytes, so that a caller tells a file that is too long (or endless: a
/// pipe, /dev/zero) from one that just fits; in pieces, so that a small file costs no buffer of
/// the limit's size. The stream's bad() tells a failed read.
inline std::string readLimited(std::istream& in, std::size_t limit) {
    std::string text;
    std::array<char, 64u << 10> piece;
    while (in && text.size() <= limit) {
        const std::size_t want = std::min(piece.size(), limit + 1 - text.size());
        in.read(piece.data(), static_cast<std::streamsize>(want));
        text.append(piece.data(), static_cast<std::size_t>(in.gcount()));
    }
    return text;
}

} // namespace fw
