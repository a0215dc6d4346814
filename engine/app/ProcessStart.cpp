/*
 * Works out when the process began from the start ticks in /proc/self/stat, turning them into an
 * age and taking that from the steady clock. The moment is found once, on the first call of
 * processStart(), and every later figure is measured from it.
 */
#include "engine/app/ProcessStart.h"

#include <algorithm>
#include <charconv>
#include <ctime>
#include <fstream>
#include <string>

#include <unistd.h>

namespace fw {

std::optional<unsigned long long> statStartTicks(std::string_view line) {
    // "pid (name) state ppid ...": the name ends at the last ')'; the start time is field 22.
    const std::size_t close = line.rfind(')');
    if (close == std::string_view::npos || line.find('(') > close) return std::nullopt;
    std::string_view rest = line.substr(close + 1);
    // The pid and name lie before the last ')', so what follows starts at field 3.
    for (int field = 3; field <= 22; ++field) {
        const std::size_t begin = rest.find_first_not_of(' ');
        if (begin == std::string_view::npos) return std::nullopt;
        rest.remove_prefix(begin);
        // find() gives npos when no space follows; min() turns that into the length of the rest.
        const std::size_t end = std::min(rest.find(' '), rest.size());
        if (field == 22) {
            unsigned long long ticks = 0;
            const auto [ptr, ec] = std::from_chars(rest.data(), rest.data() + end, ticks);
            // The whole field must be a number: for "12x" the parse stops at the x and the line is
            // refused.
            if (ec != std::errc() || ptr != rest.data() + end) return std::nullopt;
            return ticks;
        }
        rest.remove_prefix(end);
    }
    return std::nullopt;
}

std::chrono::steady_clock::time_point processStart() {
    // A static initialiser runs once, even if several threads make the first call together.
    static const std::chrono::steady_clock::time_point start = [] {
        const auto now = std::chrono::steady_clock::now();
        std::ifstream in("/proc/self/stat");
        std::string line;
        std::getline(in, line);
        // If the file could not be read, the line is empty and gives no ticks.
        const std::optional<unsigned long long> ticks = statStartTicks(line);
        const long perSecond = sysconf(_SC_CLK_TCK);
        timespec boot{};
        if (!ticks || perSecond <= 0 || clock_gettime(CLOCK_BOOTTIME, &boot) != 0) return now;
        // The kernel counts from boot, suspended time included; so does CLOCK_BOOTTIME.
        const double sinceBoot = static_cast<double>(boot.tv_sec) + static_cast<double>(boot.tv_nsec) * 1e-9;
        // With 100 ticks a second, 500 ticks mean a start 5 s after boot; at 12.5 s since boot the
        // age is 7.5 s.
        const double age = sinceBoot - static_cast<double>(*ticks) / static_cast<double>(perSecond);
        if (age < 0) return now;
        return now - std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                         std::chrono::duration<double>(age));
    }();
    return start;
}

double msSinceProcessStart(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double, std::milli>(t - processStart()).count();
}

} // namespace fw
