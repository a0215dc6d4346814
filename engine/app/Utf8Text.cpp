/*
 * Reads and writes UTF-8 one code point at a time. All forward reading rests on decode(), so
 * checking, escaping, counting and cutting agree on what is well formed. Where decode() reports
 * length 0, the callers that walk on take one byte as a unit, so the loops move forward on damaged
 * text too. popCodePoint() works from the end with its own byte test, and encodeCodePoint() goes
 * the other way, from number to bytes.
 */
#include "engine/app/Utf8Text.h"

namespace fw {

namespace {

// The defaults are the failure result: decode() returns {} for bad input, and nextCodePoint() can
// then hand out U+FFFD without a test of its own.
struct Decoded {
    char32_t codePoint = 0xFFFD;
    std::size_t length = 0; // 0: no well-formed sequence starts here
};

// Needs i < s.size(), since the first byte is read unchecked. The lead byte gives the number of
// continuation bytes, each of which adds six bits.
Decoded decode(std::string_view s, std::size_t i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) return {c, 1};
    std::size_t extra;
    char32_t cp;
    if ((c & 0xe0) == 0xc0) {
        extra = 1;
        cp = c & 0x1f;
    } else if ((c & 0xf0) == 0xe0) {
        extra = 2;
        cp = c & 0x0f;
    } else if ((c & 0xf8) == 0xf0) {
        extra = 3;
        cp = c & 0x07;
    } else {
        return {};
    }
    // Compared by subtraction, so that no sum can overflow. With size 6, i 4 and a three-byte
    // lead, extra is 2 and 6 - 4 is 2: only one byte follows, so the sequence is cut short.
    if (extra >= s.size() - i) return {};
    for (std::size_t k = 1; k <= extra; ++k) {
        const auto cc = static_cast<unsigned char>(s[i + k]);
        if ((cc & 0xc0) != 0x80) return {};
        cp = (cp << 6) | (cc & 0x3f);
    }
    // Indexed by the number of continuation bytes: the least value that needs that many. C0 80
    // decodes to 0, which is below 0x80, and is refused as overlong.
    constexpr char32_t smallest[] = {0, 0x80, 0x800, 0x10000};
    if (cp < smallest[extra] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return {};
    return {cp, extra + 1};
}

} // namespace

std::size_t utf8SequenceLength(std::string_view s, std::size_t i) {
    return decode(s, i).length;
}

bool isValidUtf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t n = utf8SequenceLength(s, i);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

std::string escapeInvalidUtf8(std::string_view s) {
    if (isValidUtf8(s)) return std::string(s);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(s.size() + 16);
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t n = utf8SequenceLength(s, i);
        if (n == 0) {
            const auto c = static_cast<unsigned char>(s[i]);
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
            ++i;
        } else {
            out.append(s.substr(i, n));
            i += n;
        }
    }
    return out;
}

char32_t nextCodePoint(std::string_view s, std::size_t& at) {
    const Decoded d = decode(s, at);
    // A bad byte still counts as one step; adding its length of 0 would leave callers looping on
    // the same place.
    at += d.length == 0 ? 1 : d.length;
    return d.codePoint;
}

std::size_t codePointCount(std::string_view s) {
    std::size_t n = 0;
    for (std::size_t at = 0; at < s.size(); ++n)
        nextCodePoint(s, at);
    return n;
}

// When s holds fewer than n code points, the result is s.size().
std::size_t prefixBytes(std::string_view s, std::size_t n) {
    std::size_t at = 0;
    for (std::size_t i = 0; i < n && at < s.size(); ++i)
        nextCodePoint(s, at);
    return at;
}

// Goes back at most three bytes, as the longest sequence has four. For "a" followed by E2 82 AC,
// end moves from 3 to 1 and "a" remains.
void popCodePoint(std::string& s) {
    if (s.empty()) return;
    std::size_t end = s.size() - 1;
    // Step back over continuation bytes to the lead byte.
    while (end > 0 && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80 && s.size() - end < 4)
        --end;
    s.erase(end);
}

// The lead byte takes the top bits and each later byte six more: U+20AC gives E2, 82, AC.
std::string encodeCodePoint(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

bool isWideScript(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

} // namespace fw
