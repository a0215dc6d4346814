#pragma once
// The play records behind one small interface: an embedded SQLite file or a PostgreSQL server.
#include <optional>
#include <stdexcept>
#include <string>

namespace services {

/// A write's `data` as the game sends it: the date text, a comma and the day's seconds so far.
struct PlayRecord {
    std::string date;   // with every space removed, as the game reads it back
    double seconds = 0; // finite and not negative
    std::string data;   // the text as sent, which reads give back

    /// The record of a `data` text, nullopt unless it is "DATE,SECONDS" with one comma, a date
    /// and a finite, non-negative number.
    static std::optional<PlayRecord> parse(const std::string& data);
};

/// The database cannot answer now (gone, slow, or every connection busy); try again later.
struct StoreUnavailable : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// Where the records live. Both operations are safe to call from many threads at once; a
/// failure throws StoreUnavailable (try later) or another std::exception (a fault of the store).
class RecordStore {
  public:
    virtual ~RecordStore() = default;
    /// The record's data text, nullopt when there is none.
    virtual std::optional<std::string> read(const std::string& game, const std::string& id) = 0;
    /// Stores the record and returns once it is committed. A write never lowers the day's total:
    /// for the same date the larger total stays; another date replaces the record.
    virtual void write(const std::string& game, const std::string& id, const PlayRecord& record) = 0;
};

/// The table both stores keep, created when missing; its primary key is the index reads use.
inline constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS play_records (game_id TEXT NOT NULL, id_card TEXT NOT NULL, "
    "record_date TEXT NOT NULL, seconds DOUBLE PRECISION NOT NULL, data TEXT NOT NULL, "
    "PRIMARY KEY (game_id, id_card))";

} // namespace services
