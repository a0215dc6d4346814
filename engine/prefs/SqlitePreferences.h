#pragma once
// The preference store kept in an SQLite database file.
//
// Every write is one committed statement, so a process killed right after a call returns loses
// nothing; the WAL journal keeps the file whole across a power cut (the last writes may be lost).
// A store holds its file exclusively while it is open: another process that opens the same file
// waits up to two seconds, then is told that the file is in use.
// A file renamed over (or removed from) the store's path while it is open is noticed at the next
// write: the store lets go of the path, leaving the other file whole, and keeps this run's values
// in memory from then on (reported in the log).
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/prefs/Preferences.h"

struct sqlite3;
struct sqlite3_stmt;

namespace fw {

class Log;

/// $XDG_DATA_HOME/freewheel/prefs.db, else $HOME/.local/share/freewheel/prefs.db.
std::string defaultPrefsPath();

class SqlitePreferences : public Preferences {
  public:
    /// The store in the file at path; never null, never throws. A missing file is created (with
    /// its folders). An unreadable, foreign or corrupt file is moved aside to
    /// "<path>.corrupt-<YYYYMMDD-HHMMSS>" and a fresh store is created. When no file can be used,
    /// the store lives in memory for this run. Each of these is reported in the log.
    static std::unique_ptr<Preferences> open(const std::string& path, Log& log);
    /// Like open, but null (reported in the log) instead of a store in memory. A read-only file
    /// gives a store whose writes fail.
    static std::unique_ptr<SqlitePreferences> tryOpen(const std::string& path, Log& log);

    ~SqlitePreferences() override;
    const std::string& path() const { return path_; } // the database file
    bool readOnly() const { return readOnly_; }       // the file could be opened for reading only

    void setInt(std::string_view key, int value) override;
    void setFloat(std::string_view key, float value) override;
    void setString(std::string_view key, std::string_view value) override;
    bool hasKey(std::string_view key) override;
    void deleteKey(std::string_view key) override;
    void deleteAll() override;
    std::vector<PrefEntry> entries() const override;

    struct CloseDb {
        void operator()(sqlite3* db) const;
    };
    struct FinalizeStmt {
        void operator()(sqlite3_stmt* s) const;
    };
    using DbHandle = std::unique_ptr<sqlite3, CloseDb>;
    using StmtHandle = std::unique_ptr<sqlite3_stmt, FinalizeStmt>;

  private:
    SqlitePreferences(DbHandle db, std::string path, bool readOnly, Log& log, std::uint64_t device,
                      std::uint64_t inode);
    static std::unique_ptr<SqlitePreferences> openFile(const std::string& path, Log& log,
                                                       std::string& whyNot);
    bool prepareStatements();

    std::optional<int> readInt(std::string_view key) override;
    std::optional<float> readFloat(std::string_view key) override;
    std::optional<std::string> readString(std::string_view key) override;

    std::optional<PrefEntry> readEntry(std::string_view key) const;
    bool runWrite(sqlite3_stmt* statement, std::string_view what); // steps once, reports failure
    void store(std::string_view key, PrefEntry value);
    void remember(std::string_view key, std::optional<PrefEntry> value) const;
    void reportFailure(std::string_view what) const;
    /// True once the path no longer names the file this store opened; the first time, the
    /// store lets go of the file and goes on in memory.
    bool replaced();

    // The statements are declared after the connection so that they are finalized before it
    // closes.
    DbHandle db_;
    StmtHandle selectOne_, upsert_, deleteOne_, deleteAll_, selectAll_;
    std::string path_;
    bool readOnly_ = false;
    Log& log_;
    mutable bool failing_ = false; // a failure was reported; cleared by a good write
    // What each key read or written in this run holds in the file (nullopt: nothing readable).
    // The file is held exclusively while open, so nobody else changes it meanwhile.
    mutable std::map<std::string, std::optional<PrefEntry>, std::less<>> known_;
    // The file opened (its device and inode), to tell when another is put in its place.
    std::uint64_t device_ = 0, inode_ = 0;
    // The path was taken over: known_ holds every value, and the file is closed.
    bool detached_ = false;
};

} // namespace fw
