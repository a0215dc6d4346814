#pragma once
// The local date and time as the player's device shows it.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace fw {

/// A moment of the local calendar, to the second.
struct LocalDateTime {
    int year = 1970, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0;
    int dayOfWeek = 4; // 0 = Sunday … 6 = Saturday

    std::string shortDate() const; // "yyyy/M/d", e.g. "2024/3/5"
    std::string toString() const;  // "yyyy/M/d H:mm:ss"
    bool operator==(const LocalDateTime&) const = default;
};

class LocalClock {
  public:
    LocalClock();

    /// The current moment: the system's local time, or the start moment plus elapsed seconds.
    LocalDateTime now() const;
    /// From now on the clock shows `start`, then runs on with the elapsed-time source.
    void startAt(const LocalDateTime& start);
    /// Back to the system's local time.
    void useSystemTime() { started_ = false; }
    bool startedAt() const { return started_; } // true after startAt
    /// Seconds that drive a clock started with startAt (default: a steady real-time clock).
    void setElapsedSource(std::function<double()> seconds);

    /// Reads "YYYY-MM-DD HH:MM:SS"; nullopt unless it is exactly that and a real calendar moment.
    static std::optional<LocalDateTime> parse(std::string_view text);
    /// Calendar arithmetic without time zones: seconds since 1970-01-01 00:00:00 and back.
    static std::int64_t toSeconds(const LocalDateTime& t);
    static LocalDateTime fromSeconds(std::int64_t seconds);

  private:
    std::function<double()> elapsed_;
    bool started_ = false;
    std::int64_t startSeconds_ = 0; // the start moment, see toSeconds
    double startElapsed_ = 0;       // the source's reading at the start
};

} // namespace fw
