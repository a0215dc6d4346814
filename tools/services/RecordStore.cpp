/*
 * Turns a "DATE,SECONDS" text into a PlayRecord, or into nullopt when a check fails.
 */
#include "tools/services/RecordStore.h"

#include <charconv>
#include <cmath>

namespace services {

std::optional<PlayRecord> PlayRecord::parse(const std::string& data) {
    const auto comma = data.find(',');
    if (comma == std::string::npos || data.find(',', comma + 1) != std::string::npos) return std::nullopt;
    PlayRecord r;
    for (char c : data.substr(0, comma))
        if (c != ' ') r.date += c;
    const char* first = data.data() + comma + 1;
    const char* last = data.data() + data.size();
    const auto [end, ec] = std::from_chars(first, last, r.seconds);
    // The number must reach the end of the text, so "2024-01-02,12.5s" is refused. from_chars also
    // accepts "inf" and "nan", hence the isfinite test.
    if (r.date.empty() || ec != std::errc() || end != last || !std::isfinite(r.seconds) || r.seconds < 0)
        return std::nullopt;
    r.data = data;
    return r;
}

} // namespace services
