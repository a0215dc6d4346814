/*
 * Decodes, counts, cuts and encodes UTF-8 by code point. Counting and cutting both step through
 * nextCodePoint, so they agree on where each code point ends, damaged bytes included. popCodePoint
 * works backwards from the end instead.
 */
#include "engine/ui/Utf8.h"

#include "engine/app/Utf8Text.h"

namespace fw {

// `at` must be below s.size(), as the byte there is read unchecked. A sequence length of 0 marks
// an invalid byte, which is stepped over alone, so callers' loops always advance.
char32_t nextCodePoint(std::string_view s, std::size_t& at) {
    const std::size_t n = utf8SequenceLength(s, at);
    const auto b0 = static_cast<unsigned char>(s[at]);
    if (n <= 1) {
        ++at;
        return n == 1 ? b0 : 0xFFFD;
    }
    // The shift drops the lead byte's length bits: E4 B8 AD has n = 3, mask 0x0F, giving 4, then
    // 0x138, then 0x4E2D.
    char32_t c = b0 & (0x7F >> n);
    for (std::size_t i = 1; i < n; ++i) c = (c << 6) | (static_cast<unsigned char>(s[at + i]) & 0x3F);
    at += n;
    return c;
}

std::size_t codePointCount(std::string_view s) {
    std::size_t n = 0;
    for (std::size_t at = 0; at < s.size(); ++n) nextCodePoint(s, at);
    return n;
}

std::size_t prefixBytes(std::string_view s, std::size_t n) {
    std::size_t at = 0;
    for (std::size_t i = 0; i < n && at < s.size(); ++i) nextCodePoint(s, at);
    return at;
}

void popCodePoint(std::string& s) {
    if (s.empty()) return;
    std::size_t end = s.size() - 1;
    // Step back over continuation bytes to the lead byte.
    while (end > 0 && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80 && s.size() - end < 4) --end;
    // At most four bytes go, even from a longer run of continuation bytes.
    s.erase(end);
}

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
