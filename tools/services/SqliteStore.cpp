#include "tools/services/SqliteStore.h"

#include <sqlite3.h>

namespace services {

namespace {

/// One prepared statement, finalised when it goes.
class Statement {
  public:
    Statement(sqlite3* db, const char* sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) fail();
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void bind(int i, const std::string& v) {
        sqlite3_bind_text(stmt_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    }
    void bind(int i, double v) { sqlite3_bind_double(stmt_, i, v); }
    /// true: a row; false: done.
    bool step() {
        const int rc = sqlite3_step(stmt_);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) fail();
        return rc == SQLITE_ROW;
    }
    std::string text(int column) const {
        return reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    }

  private:
    [[noreturn]] void fail() const {
        const int rc = sqlite3_errcode(db_);
        // Another process holds the file's lock for longer than the busy time-out.
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) throw StoreUnavailable(sqlite3_errmsg(db_));
        throw std::runtime_error(sqlite3_errmsg(db_));
    }
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

} // namespace

SqliteStore::SqliteStore(const std::string& file) {
    if (sqlite3_open(file.c_str(), &db_) != SQLITE_OK) {
        const std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        throw std::runtime_error("cannot open " + file + ": " + why);
    }
    sqlite3_busy_timeout(db_, 1000);
    try {
        exec("PRAGMA journal_mode = WAL");
        // A commit in WAL mode is in the file when the call returns: a killed process keeps it.
        exec("PRAGMA synchronous = NORMAL");
        exec("BEGIN IMMEDIATE");
        exec(kCreateTable);
        adoptOldTable();
        exec("COMMIT");
    } catch (const std::exception& e) {
        sqlite3_close(db_);
        throw std::runtime_error(file + ": " + e.what());
    }
}

SqliteStore::~SqliteStore() {
    sqlite3_close(db_);
}

std::optional<std::string> SqliteStore::read(const std::string& game, const std::string& id) {
    std::lock_guard lock(mutex_);
    Statement s(db_, "SELECT data FROM play_records WHERE game_id = ?1 AND id_card = ?2");
    s.bind(1, game);
    s.bind(2, id);
    if (!s.step()) return std::nullopt;
    return s.text(0);
}

void SqliteStore::write(const std::string& game, const std::string& id, const PlayRecord& record) {
    std::lock_guard lock(mutex_);
    Statement s(
        db_,
        "INSERT INTO play_records (game_id, id_card, record_date, seconds, data) "
        "VALUES (?1, ?2, ?3, ?4, ?5) ON CONFLICT (game_id, id_card) DO UPDATE SET "
        "record_date = excluded.record_date, seconds = excluded.seconds, data = excluded.data "
        "WHERE play_records.record_date <> excluded.record_date OR play_records.seconds < excluded.seconds");
    s.bind(1, game);
    s.bind(2, id);
    s.bind(3, record.date);
    s.bind(4, record.seconds);
    s.bind(5, record.data);
    s.step();
}

void SqliteStore::exec(const char* sql) {
    Statement s(db_, sql);
    while (s.step()) {
    }
}

/// Files of earlier versions keep their records in a table "records" of (game_id, id_card,
/// data): they move into play_records once, with the date and seconds taken from the data.
void SqliteStore::adoptOldTable() {
    if (!Statement(db_, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'records'").step())
        return;
    exec("INSERT OR IGNORE INTO play_records (game_id, id_card, record_date, seconds, data) "
         "SELECT game_id, id_card, replace(substr(data, 1, instr(data, ',') - 1), ' ', ''), "
         "CAST(substr(data, instr(data, ',') + 1) AS REAL), data FROM records");
    exec("DROP TABLE records");
}

} // namespace services
