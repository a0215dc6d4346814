/*
 * Tells local time either from the system or from a start moment plus the seconds an elapsed-time
 * source has counted since. Calendar moments are turned into a plain count of seconds and back, so
 * added run time carries over into minutes, days and months, and the weekday is worked out afresh.
 * The start moment and the source's reading at that moment belong together and are always set as a
 * pair, because now() relies on their difference.
 */
#include "engine/app/LocalClock.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace fw {
namespace {

// The origin is captured by value, so each source made here counts from zero at its own creation.
// A change of the system's date does not move it.
std::function<double()> steadySeconds() {
    const auto origin = std::chrono::steady_clock::now();
    return
        [origin] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - origin).count(); };
}

// Reads exactly `width` decimal digits at text[pos].
std::optional<int> digits(std::string_view text, std::size_t pos, std::size_t width) {
    // There is no bounds check here: parse() has already made sure that the text has all 19
    // characters.
    int v = 0;
    for (std::size_t i = 0; i < width; ++i) {
        const char c = text[pos + i];
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return v;
}

} // namespace

std::string LocalDateTime::shortDate() const {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d/%d/%d", year, month, day);
    return buf;
}

std::string LocalDateTime::toString() const {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04d/%d/%d %d:%02d:%02d", year, month, day, hour, minute, second);
    return buf;
}

LocalClock::LocalClock() : elapsed_(steadySeconds()) {}

LocalDateTime LocalClock::now() const {
    if (started_) {
        const double run = elapsed_() - startElapsed_;
        // Only whole seconds count: 2.9 s of running shows the start plus 2 s.
        return fromSeconds(startSeconds_ + static_cast<std::int64_t>(std::floor(run)));
    }
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, tm.tm_wday};
}

void LocalClock::startAt(const LocalDateTime& start) {
    startSeconds_ = toSeconds(start);
    startElapsed_ = elapsed_();
    started_ = true;
}

void LocalClock::setElapsedSource(std::function<double()> seconds) {
    // An empty function would throw when now() calls it, so it is replaced by a fresh steady
    // source.
    if (!seconds) seconds = steadySeconds();
    // Changing the source keeps the moment shown now, so the clock never jumps.
    if (started_) {
        // now() must still read the old source here, so elapsed_ is replaced only at the end.
        startSeconds_ = toSeconds(now());
        startElapsed_ = seconds();
    }
    elapsed_ = std::move(seconds);
}

std::optional<LocalDateTime> LocalClock::parse(std::string_view text) {
    // "YYYY-MM-DD HH:MM:SS"
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' ||
        text[16] != ':')
        return std::nullopt;
    const auto y = digits(text, 0, 4), mo = digits(text, 5, 2), d = digits(text, 8, 2);
    const auto h = digits(text, 11, 2), mi = digits(text, 14, 2), s = digits(text, 17, 2);
    if (!y || !mo || !d || !h || !mi || !s) return std::nullopt;
    if (*y < 1 || *h > 23 || *mi > 59 || *s > 59) return std::nullopt;
    const std::chrono::year_month_day date{std::chrono::year{*y}, std::chrono::month{unsigned(*mo)},
                                           std::chrono::day{unsigned(*d)}};
    // Refuses days the calendar lacks, such as month 13 or 2023-02-29.
    if (!date.ok()) return std::nullopt;
    // The 0 for the weekday is a placeholder: toSeconds() ignores it and fromSeconds() computes
    // the real one.
    return fromSeconds(toSeconds({*y, *mo, *d, *h, *mi, *s, 0}));
}

std::int64_t LocalClock::toSeconds(const LocalDateTime& t) {
    using namespace std::chrono;
    const sys_days day{year{t.year} / month{unsigned(t.month)} / std::chrono::day{unsigned(t.day)}};
    return std::int64_t{day.time_since_epoch().count()} * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
}

LocalDateTime LocalClock::fromSeconds(std::int64_t seconds) {
    using namespace std::chrono;
    // Division rounds toward zero, so moments before 1970 need a correction. For -1, days is 0 and
    // rest is -1; they become -1 and 86399, which is 1969-12-31 23:59:59.
    std::int64_t days = seconds / 86400;
    std::int64_t rest = seconds % 86400;
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    const sys_days day{std::chrono::days{days}};
    const year_month_day ymd{day};
    return {int(ymd.year()),
            int(unsigned(ymd.month())),
            int(unsigned(ymd.day())),
            int(rest / 3600),
            int(rest / 60 % 60),
            int(rest % 60),
            int(weekday{day}.c_encoding())};
}

} // namespace fw
