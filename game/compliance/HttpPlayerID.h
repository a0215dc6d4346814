#pragma once
// The client of the play-record service: one record per game identifier and identity-card
// number, holding the date of the last record and that day's play time.
//
// Posts run off the frame thread, one after another (so writes keep their order), each with
// the settings' time-out; replies come back on the main thread. A write the service did not
// acknowledge is kept and sent again, before any later one, with the next write.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace fw {
class Runtime;
}

class HttpPlayerID {
  public:
    /// The reply a failed post gives in place of a body.
    static constexpr const char* kPostFailed = "Post失败";

    static inline std::string readUrl;  // the service's base address + "/verified/output.php"
    static inline std::string writeUrl; // the same base + "/verified/input.php"

    /// Posts content to url; reply gets the body, or kPostFailed on any failure (no answer,
    /// an error status, the time-out), on the main thread. keptForReplay: what a kept ride may
    /// hold of the answer (the whole answer when unset).
    static void HttpPost(fw::Runtime& rt, const std::string& url, const std::string& content,
                         std::function<void(const std::string& reply)> reply,
                         std::function<std::string(const std::string&)> keptForReplay = {});
    /// The most writes kept while the service does not acknowledge them; past it the oldest
    /// goes (each write carries the day's whole total, so the newest say the most).
    static constexpr std::size_t kMaxUnsentWrites = 16;
    /// A day's seconds: a play time beyond this (or below 0) is no play time.
    static constexpr float kDaySeconds = 86400;

    /// Reads this game's record of the player into "LastDateTime" and "PlayTime", then calls
    /// action. The later day wins, and for the same day the larger of the stored and the served
    /// figure (a session the service missed must not be forgotten). A failed read calls failed
    /// instead (when given); action is never called then.
    static void ReadDate(fw::Runtime& rt, const std::string& idCard_data, std::function<void()> action,
                         std::function<void()> failed = {});
    /// Sets up the keeping of unacknowledged writes for this runtime. It joins the runtime's
    /// systems, which no frame step may do while it runs over them: the time-keeper calls this
    /// as it is made; a first write does it otherwise.
    static void prepareWrites(fw::Runtime& rt);
    /// Writes the record: date_data and time_data in seconds.
    static void WriteDate(fw::Runtime& rt, const std::string& idCard_data, const std::string& date_data,
                          float time_data);

    /// The play time of a record's data ("<date>,<seconds>"): nullopt without a comma or a
    /// readable, finite, non-negative number after it.
    static std::optional<float> secondsOf(std::string_view playerData);
    /// A record's date ("2026/3/3", "2026/03/03", "2026-3-3") as yyyymmdd, nullopt when it is no
    /// date; two spellings of one day give one number.
    static std::optional<int> dayOf(std::string_view date);
    static bool sameDay(std::string_view a, std::string_view b);
    /// The stored "PlayTime", or a whole day when it is no play time (NaN, negative, more than a
    /// day), so that a damaged figure never lifts a limit.
    static float storedPlayTime(fw::Runtime& rt);
    /// The record's data as the service keeps it: the date, a comma, the seconds in decimal.
    static std::string recordData(const std::string& date, float seconds);
    /// Of a record read's answer, what a kept ride may hold: "null" or the record's data alone.
    static std::string keptOfRecord(const std::string& reply);

  private:
    static void setUrls(fw::Runtime& rt);
};
