#include "tools/services/IdentityCheck.h"

#include <ctime>

namespace services {

std::optional<fw::LocalDateTime> birthDateOf(const std::string& id) {
    if (id.size() != 18) return std::nullopt;
    static constexpr int kWeights[17] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
    int sum = 0;
    for (int i = 0; i < 17; ++i) {
        if (id[i] < '0' || id[i] > '9') return std::nullopt;
        sum += (id[i] - '0') * kWeights[i];
    }
    if (id[17] != "10X98765432"[sum % 11]) return std::nullopt;
    const std::string stamp = id.substr(6, 4) + "-" + id.substr(10, 2) + "-" + id.substr(12, 2) + " 00:00:00";
    auto date = fw::LocalClock::parse(stamp);
    // A real calendar date (parse rejects 30 February) that has already come.
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    if (!date || date->year < 1900 ||
        fw::LocalClock::toSeconds(*date) >
            fw::LocalClock::toSeconds({tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday}))
        return std::nullopt;
    return date;
}

} // namespace services
