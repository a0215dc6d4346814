/*
 * Two text helpers for addresses: one escapes a query value byte by byte, the other shortens an
 * address for display.
 */
#include "engine/net/Url.h"

namespace fw {

std::string formEscape(std::string_view text) {
    // RFC 3986's unreserved characters stay; a space is '+'; every other byte is %XX.
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        // char may be signed; as unsigned, byte 0xC3 splits into 12 and 3 and becomes %C3 instead
        // of indexing before the table.
        const auto b = static_cast<unsigned char>(ch);
        const bool unreserved = (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') ||
                                ch == '-' || ch == '.' || ch == '_' || ch == '~';
        if (unreserved) {
            out += ch;
        } else if (ch == ' ') {
            out += '+';
        } else {
            out += '%';
            out += kHex[b >> 4];
            out += kHex[b & 0xF];
        }
    }
    return out;
}

std::string redactedUrl(std::string_view url) {
    // Cut first, so that a slash or @ inside the query cannot be taken for part of the address.
    url = url.substr(0, url.find_first_of("?#"));
    const auto scheme = url.find("://");
    const auto hostStart = scheme == std::string_view::npos ? 0 : scheme + 3;
    const auto pathStart = url.find('/', hostStart);
    const auto at = url.substr(0, pathStart).rfind('@');
    if (at == std::string_view::npos || at < hostStart) return std::string(url);
    return std::string(url.substr(0, hostStart)) + std::string(url.substr(at + 1));
}

} // namespace fw
