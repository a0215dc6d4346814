#include "engine/prefs/SqlitePreferences.h"

#include <pwd.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <limits>

#include "engine/app/Log.h"
#include "engine/prefs/MemoryPreferences.h"

namespace fw {

namespace fs = std::filesystem;

namespace {

// "FWPR" in the database header tells our files from any other SQLite database.
constexpr int kApplicationId = 0x46575052;

// One row per key. Floats are kept as their 32-bit pattern so that every value, NaNs and -0
// included, reads back bit for bit.
constexpr const char* kCreateSchema =
    "BEGIN;"
    "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)"
    " WITHOUT ROWID;"
    "PRAGMA application_id = 1180127314;"
    "PRAGMA user_version = 1;"
    "COMMIT;";
static_assert(kApplicationId == 1180127314);

// The kind column.
constexpr int kIntCode = 0, kFloatCode = 1, kStringCode = 2;

// Leaves a statement ready for its next use. A SELECT left unreset would keep its read
// transaction open and hold back checkpoints.
struct ScopedReset {
    sqlite3_stmt* statement;
    ~ScopedReset() {
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }
};

void bindText(sqlite3_stmt* s, int index, std::string_view text) {
    // A null pointer would bind SQL NULL rather than an empty text.
    sqlite3_bind_text64(s, index, text.data() ? text.data() : "", text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

std::string columnText(sqlite3_stmt* s, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(s, column)))
                : std::string();
}

// Bit for bit: -0 is not 0 to the file.
bool sameValue(const PrefEntry& a, const PrefEntry& b) {
    if (a.kind != b.kind) return false;
    switch (a.kind) {
    case PrefEntry::Kind::Int:
        return a.i == b.i;
    case PrefEntry::Kind::Float:
        return std::bit_cast<std::uint32_t>(a.f) == std::bit_cast<std::uint32_t>(b.f);
    case PrefEntry::Kind::String:
        return a.s == b.s;
    }
    return false;
}

// The kind and value in two columns of the current row; nullopt for a row this code did not
// write (unknown kind, value of the wrong type or range).
std::optional<PrefEntry> decodeRow(sqlite3_stmt* s, int kindColumn, int valueColumn) {
    if (sqlite3_column_type(s, kindColumn) != SQLITE_INTEGER) return std::nullopt;
    const int valueType = sqlite3_column_type(s, valueColumn);
    const std::int64_t number = sqlite3_column_int64(s, valueColumn);
    PrefEntry e;
    switch (sqlite3_column_int64(s, kindColumn)) {
    case kIntCode:
        if (valueType != SQLITE_INTEGER || number < std::numeric_limits<std::int32_t>::min() ||
            number > std::numeric_limits<std::int32_t>::max())
            return std::nullopt;
        e.kind = PrefEntry::Kind::Int;
        e.i = static_cast<int>(number);
        return e;
    case kFloatCode:
        if (valueType != SQLITE_INTEGER || number < 0 || number > std::numeric_limits<std::uint32_t>::max())
            return std::nullopt;
        e.kind = PrefEntry::Kind::Float;
        e.f = std::bit_cast<float>(static_cast<std::uint32_t>(number));
        return e;
    case kStringCode:
        if (valueType != SQLITE_TEXT) return std::nullopt;
        e.kind = PrefEntry::Kind::String;
        e.s = columnText(s, valueColumn);
        return e;
    default:
        return std::nullopt;
    }
}

// Runs one statement and keeps column 0 of its first row in firstValue. Returns the SQLite
// result: SQLITE_OK, or the error of preparing or stepping.
int queryFirst(sqlite3* db, const char* sql, std::string* firstValue = nullptr) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    SqlitePreferences::StmtHandle statement(raw);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(raw);
    if (rc == SQLITE_ROW && firstValue) *firstValue = columnText(raw, 0);
    return rc == SQLITE_ROW || rc == SQLITE_DONE ? SQLITE_OK : rc;
}

std::string lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// True when the prefs table has exactly the columns that kCreateSchema gives it.
bool hasOurTable(sqlite3* db) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA table_info(prefs)", -1, &raw, nullptr) != SQLITE_OK) return false;
    SqlitePreferences::StmtHandle statement(raw);
    struct Column {
        const char* name;
        const char* type;
        int primaryKey;
    };
    constexpr Column expected[] = {{"key", "text", 1}, {"kind", "integer", 0}, {"value", "", 0}};
    std::size_t n = 0;
    for (; sqlite3_step(raw) == SQLITE_ROW; ++n) {
        if (n == std::size(expected)) return false;
        const Column& want = expected[n];
        if (lower(columnText(raw, 1)) != want.name || lower(columnText(raw, 2)) != want.type ||
            sqlite3_column_int(raw, 5) != want.primaryKey)
            return false;
    }
    return n == std::size(expected);
}

enum class Verdict {
    Ok,     // the connection is ready
    Bad,    // the file is not a usable preference database: move it aside
    Failed, // something else went wrong (locked, no space, no permission): leave the file alone
};

struct Attempt {
    Verdict verdict = Verdict::Failed;
    SqlitePreferences::DbHandle db;
    std::string why; // for Bad and Failed
    bool readOnly = false;
    std::uint64_t device = 0, inode = 0; // of the file opened
};

Attempt failed(Verdict v, std::string why) {
    Attempt a;
    a.verdict = v;
    a.why = std::move(why);
    return a;
}

// A verdict on an SQLite error met while looking at an existing file.
Attempt fromError(sqlite3* db, int rc) {
    const std::string message = sqlite3_errmsg(db);
    switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return failed(Verdict::Failed, "in use by another process (" + message + ")");
    case SQLITE_NOTADB:
        return failed(Verdict::Bad, "not an SQLite database (" + message + ")");
    case SQLITE_CORRUPT:
        return failed(Verdict::Bad, "corrupt (" + message + ")");
    default:
        return failed(Verdict::Failed, message);
    }
}

// A file path as the path part of an SQLite URI: '?', '#', '%' and every byte outside printable
// ASCII percent-encoded.
std::string uriPath(const std::string& path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char ch : path) {
        const auto c = static_cast<unsigned char>(ch);
        if (c <= 0x20 || c >= 0x7f || c == '?' || c == '#' || c == '%') {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += ch;
        }
    }
    return out;
}

Attempt attemptOpen(const std::string& path, Log& log) {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    const bool existed = fs::exists(status);
    // Never rename or open a folder, a device or a pipe that somebody named as the store.
    if (existed && !fs::is_regular_file(status)) return failed(Verdict::Failed, "not a file");

    // A store in a folder that cannot be written cannot keep a journal beside it; it is read
    // as it stands (immutable: no journal, no locks), as a read-only file would be.
    const fs::path parent = fs::path(path).parent_path();
    const bool folderWritable = ::access(parent.empty() ? "." : parent.c_str(), W_OK) == 0;
    sqlite3* raw = nullptr;
    int rc;
    if (existed && !folderWritable) {
        const std::string uri = "file:" + uriPath(fs::absolute(path, ec).string()) + "?immutable=1";
        rc = sqlite3_open_v2(uri.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    } else {
        rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    }
    Attempt a;
    a.db.reset(raw); // a handle comes back even on failure
    // Which file this is, before anything is written: the journal appears at the first write, and
    // whoever takes that for the game's having its store may put another file in its place.
    if (struct stat st{}; rc == SQLITE_OK && ::stat(path.c_str(), &st) == 0) {
        a.device = st.st_dev;
        a.inode = st.st_ino;
    }
    if (rc != SQLITE_OK) {
        std::string message = raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc);
        if (existed && ::access(path.c_str(), R_OK) != 0)
            return failed(Verdict::Bad, "unreadable (" + message + ")");
        return failed(Verdict::Failed, message);
    }
    sqlite3* db = raw;
    sqlite3_extended_result_codes(db, 1);
    // Closing the last connection folds the journal into the main file. Until the file has
    // proved to be ours, that would change a file that may yet be moved aside.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // Another process may be finishing with the file; wait for it briefly.
    sqlite3_busy_timeout(db, 2000);
    a.readOnly = sqlite3_db_readonly(db, "main") == 1;
    // The game holds the file for its whole run. Taking the lock once, rather than per statement,
    // cuts the cost of a write several times over (no lock calls, no shared-memory index).
    if (!a.readOnly) queryFirst(db, "PRAGMA locking_mode = EXCLUSIVE");

    // The full check, not the quick one: a table whose rows are out of key order passes the quick
    // one, and then a key's lookup finds another key's row. The store is small; it costs little.
    std::string check;
    if ((rc = queryFirst(db, "PRAGMA integrity_check", &check)) != SQLITE_OK) return fromError(db, rc);
    if (check != "ok") return failed(Verdict::Bad, "corrupt (integrity check: " + check + ")");

    std::string applicationId, objects;
    if ((rc = queryFirst(db, "PRAGMA application_id", &applicationId)) != SQLITE_OK ||
        (rc = queryFirst(db, "SELECT count(*) FROM sqlite_master", &objects)) != SQLITE_OK)
        return fromError(db, rc);
    const bool fresh = applicationId == "0" && objects == "0";
    if (!fresh) {
        if (applicationId != std::to_string(kApplicationId))
            return failed(Verdict::Bad, "an SQLite database of another program");
        if (!hasOurTable(db)) return failed(Verdict::Bad, "a preference table of the wrong shape");
    }
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    if (a.readOnly) {
        if (fresh) return failed(Verdict::Failed, "read-only");
        a.verdict = Verdict::Ok;
        return a;
    }

    // Small pages keep the journal small: the play timer changes a key every frame, and each
    // change appends a page. (The size can only be chosen before the first table exists.)
    if (fresh) queryFirst(db, "PRAGMA page_size = 1024");
    // WAL with synchronous=NORMAL: a commit is in the file (the OS's cache) when the call
    // returns, and a power cut can only lose whole transactions at the end.
    std::string mode;
    if ((rc = queryFirst(db, "PRAGMA journal_mode = WAL", &mode)) != SQLITE_OK) return fromError(db, rc);
    if (lower(mode) == "wal") {
        queryFirst(db, "PRAGMA synchronous = NORMAL");
        // A checkpoint waits for the disk twice, inside whichever write triggers it. Frequent
        // small checkpoints cost a game frame under a millisecond; the default of 1000 pages
        // stalled one for over 10 ms.
        queryFirst(db, "PRAGMA wal_autocheckpoint = 200");
        queryFirst(db, "PRAGMA journal_size_limit = 1048576");
    } else {
        // Without WAL only a full sync per commit keeps the file whole across a power cut.
        log.write("Preferences: " + path + " cannot use the WAL journal (" + mode +
                  "); every write waits for the disk");
        queryFirst(db, "PRAGMA synchronous = FULL");
    }
    if (fresh && sqlite3_exec(db, kCreateSchema, nullptr, nullptr, nullptr) != SQLITE_OK) {
        std::string message = sqlite3_errmsg(db);
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return failed(Verdict::Failed, message);
    }
    a.verdict = Verdict::Ok;
    return a;
}

std::string timeStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
    return buf;
}

struct MoveResult {
    std::string target; // where the file went, if it did
    std::string error;  // empty on success
};

// Renames the bad file, and the journal files that belong to it, out of the way. A journal
// left behind would be replayed into the fresh database.
MoveResult moveAside(const std::string& path) {
    MoveResult r;
    const std::string base = path + ".corrupt-" + timeStamp();
    std::string target = base;
    for (int n = 2; fs::exists(target) || fs::exists(target + "-wal"); ++n)
        target = base + "-" + std::to_string(n);
    std::error_code ec;
    fs::rename(path, target, ec);
    if (ec) {
        r.error = "could not rename it to " + target + ": " + ec.message();
        return r;
    }
    r.target = target;
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        const std::string from = path + suffix;
        if (!fs::exists(from)) continue;
        fs::rename(from, target + suffix, ec);
        if (ec) {
            r.error = "could not rename " + from + " to " + target + suffix + ": " + ec.message();
            return r;
        }
    }
    return r;
}

} // namespace

void SqlitePreferences::CloseDb::operator()(sqlite3* db) const {
    sqlite3_close_v2(db);
}
void SqlitePreferences::FinalizeStmt::operator()(sqlite3_stmt* s) const {
    sqlite3_finalize(s);
}

std::string defaultPrefsPath() {
    // Relative values of XDG_DATA_HOME are to be ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
        return std::string(xdg) + "/freewheel/prefs.db";
    std::string home;
    if (const char* h = std::getenv("HOME"); h && h[0])
        home = h;
    else if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir)
        home = pw->pw_dir;
    return home + "/.local/share/freewheel/prefs.db";
}

std::unique_ptr<SqlitePreferences> SqlitePreferences::openFile(const std::string& path, Log& log,
                                                               std::string& whyNot) {
    auto fail = [&whyNot](std::string why) -> std::unique_ptr<SqlitePreferences> {
        whyNot = std::move(why);
        return nullptr;
    };
    if (path.empty()) return fail("no database file given");

    std::error_code ec;
    const fs::path parent = fs::path(path).parent_path();
    if (!parent.empty() && (fs::create_directories(parent, ec), ec))
        return fail("cannot create the folder " + parent.string() + " (" + ec.message() + ")");

    Attempt a = attemptOpen(path, log);
    if (a.verdict == Verdict::Bad) {
        a.db.reset(); // let go of the file before moving it
        const MoveResult moved = moveAside(path);
        if (!moved.error.empty()) {
            if (!moved.target.empty())
                log.write("Preferences: " + path + " is " + a.why + "; moved it to " + moved.target);
            return fail(path + " is " + a.why + ", and it could not be moved aside (" + moved.error + ")");
        }
        log.write("Preferences: " + path + " is " + a.why + "; moved it to " + moved.target +
                  " and started with defaults");
        a = attemptOpen(path, log);
    }
    if (a.verdict != Verdict::Ok) return fail("cannot open " + path + " (" + a.why + ")");

    std::unique_ptr<SqlitePreferences> store(
        new SqlitePreferences(std::move(a.db), path, a.readOnly, log, a.device, a.inode));
    if (!store->prepareStatements())
        return fail("cannot use " + path + " (" + sqlite3_errmsg(store->db_.get()) + ")");
    return store;
}

std::unique_ptr<SqlitePreferences> SqlitePreferences::tryOpen(const std::string& path, Log& log) {
    std::string whyNot;
    auto store = openFile(path, log, whyNot);
    if (!store) log.write("Preferences: " + whyNot);
    return store;
}

std::unique_ptr<Preferences> SqlitePreferences::open(const std::string& path, Log& log) {
    std::string whyNot;
    auto store = openFile(path, log, whyNot);
    if (!store) {
        log.write("Preferences: " + whyNot +
                  "; using defaults in memory, changes in this run will not be saved");
        return std::make_unique<MemoryPreferences>();
    }
    if (store->readOnly()) {
        log.write("Preferences: " + path +
                  " is read-only; its values are used, but changes in this run will not be saved");
        return std::make_unique<MemoryPreferences>(store->entries());
    }
    return store;
}

SqlitePreferences::SqlitePreferences(DbHandle db, std::string path, bool readOnly, Log& log,
                                     std::uint64_t device, std::uint64_t inode)
    : db_(std::move(db)), path_(std::move(path)), readOnly_(readOnly), log_(log), device_(device),
      inode_(inode) {}

bool SqlitePreferences::replaced() {
    if (detached_) return true;
    struct stat st {};
    if (::stat(path_.c_str(), &st) == 0 && st.st_dev == device_ && st.st_ino == inode_) return false;
    // Another file has the path (or none has). This run's journal, named after the path, would
    // read as part of that file. SQLite leaves the journal of a moved file alone when it closes,
    // so it is folded into the file this store opened (emptied) first and then removed; the
    // values go on in memory.
    for (const PrefEntry& e : entries())
        remember(e.key, e);
    selectOne_.reset();
    upsert_.reset();
    deleteOne_.reset();
    deleteAll_.reset();
    selectAll_.reset();
    const bool emptied = sqlite3_wal_checkpoint_v2(db_.get(), nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr,
                                                   nullptr) == SQLITE_OK;
    db_.reset();
    std::error_code ec;
    const std::string journal = path_ + "-wal";
    if (emptied && fs::exists(journal, ec) && fs::file_size(journal, ec) == 0) fs::remove(journal, ec);
    detached_ = true;
    log_.write("Preferences: " + path_ +
               " was replaced or removed while the game ran; this run's changes are not kept, and the file "
               "now there is left as it is");
    return true;
}

SqlitePreferences::~SqlitePreferences() {
    // The file may have been replaced after this run's last write; closing on it would leave this
    // run's journal beside the other file, which would then read as corrupt.
    if (db_ && !readOnly_) replaced();
}

bool SqlitePreferences::prepareStatements() {
    auto prepare = [this](StmtHandle& out, const char* sql) {
        sqlite3_stmt* raw = nullptr;
        const int rc = sqlite3_prepare_v3(db_.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
        out.reset(raw);
        return rc == SQLITE_OK;
    };
    return prepare(selectOne_, "SELECT kind, value FROM prefs WHERE key = ?1") &&
           prepare(upsert_, "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)"
                            " ON CONFLICT (key) DO UPDATE SET kind = excluded.kind,"
                            " value = excluded.value"
                            // Rewriting the same value adds nothing to the journal, so the
                            // clock keys written every frame rarely reach the disk.
                            " WHERE kind IS NOT excluded.kind OR value IS NOT excluded.value") &&
           prepare(deleteOne_, "DELETE FROM prefs WHERE key = ?1") &&
           prepare(deleteAll_, "DELETE FROM prefs") &&
           prepare(selectAll_, "SELECT key, kind, value FROM prefs ORDER BY key");
}

void SqlitePreferences::reportFailure(std::string_view what) const {
    // One line per spell of failures: a full disk would otherwise fill the log every frame.
    if (failing_) return;
    failing_ = true;
    log_.write("Preferences: " + std::string(what) + " in " + path_ + " (" + sqlite3_errmsg(db_.get()) + ")");
}

bool SqlitePreferences::runWrite(sqlite3_stmt* statement, std::string_view what) {
    if (sqlite3_step(statement) == SQLITE_DONE) {
        failing_ = false;
        return true;
    }
    reportFailure(what);
    return false;
}

void SqlitePreferences::store(std::string_view key, PrefEntry value) {
    const auto known = known_.find(key);
    // The value it already holds: nothing to write (the clocks write theirs every frame).
    if (known != known_.end() && known->second && sameValue(*known->second, value)) return;
    if (replaced()) return remember(key, std::move(value));
    sqlite3_stmt* s = upsert_.get();
    ScopedReset reset{s};
    bindText(s, 1, key);
    switch (value.kind) {
    case PrefEntry::Kind::Int:
        sqlite3_bind_int(s, 2, kIntCode);
        sqlite3_bind_int(s, 3, value.i);
        break;
    case PrefEntry::Kind::Float:
        sqlite3_bind_int(s, 2, kFloatCode);
        sqlite3_bind_int64(s, 3, std::bit_cast<std::uint32_t>(value.f));
        break;
    case PrefEntry::Kind::String:
        sqlite3_bind_int(s, 2, kStringCode);
        bindText(s, 3, value.s);
        break;
    }
    if (runWrite(s, "could not save a value"))
        remember(key, std::move(value));
    else if (known != known_.end())
        known_.erase(known); // what the file holds now is for the next read to find out
}

void SqlitePreferences::remember(std::string_view key, std::optional<PrefEntry> value) const {
    if (value) value->key.clear();
    if (auto it = known_.find(key); it != known_.end())
        it->second = std::move(value);
    else
        known_.emplace(std::string(key), std::move(value));
}

void SqlitePreferences::setInt(std::string_view key, int value) {
    PrefEntry e;
    e.kind = PrefEntry::Kind::Int;
    e.i = value;
    store(key, std::move(e));
}

void SqlitePreferences::setFloat(std::string_view key, float value) {
    PrefEntry e;
    e.kind = PrefEntry::Kind::Float;
    e.f = value;
    store(key, std::move(e));
}

void SqlitePreferences::setString(std::string_view key, std::string_view value) {
    PrefEntry e;
    e.kind = PrefEntry::Kind::String;
    e.s = value;
    store(key, std::move(e));
}

bool SqlitePreferences::hasKey(std::string_view key) {
    return readEntry(key).has_value();
}

void SqlitePreferences::deleteKey(std::string_view key) {
    if (replaced()) return remember(key, std::nullopt);
    sqlite3_stmt* s = deleteOne_.get();
    ScopedReset reset{s};
    bindText(s, 1, key);
    if (runWrite(s, "could not delete a value"))
        remember(key, std::nullopt);
    else
        known_.erase(std::string(key));
}

void SqlitePreferences::deleteAll() {
    if (replaced()) return known_.clear();
    sqlite3_stmt* s = deleteAll_.get();
    ScopedReset reset{s};
    runWrite(s, "could not delete the values");
    known_.clear();
}

std::vector<PrefEntry> SqlitePreferences::entries() const {
    if (detached_) {
        std::vector<PrefEntry> out;
        for (const auto& [key, value] : known_)
            if (value) {
                out.push_back(*value);
                out.back().key = key;
            }
        return out;
    }
    sqlite3_stmt* s = selectAll_.get();
    ScopedReset reset{s};
    std::vector<PrefEntry> out;
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        if (auto e = decodeRow(s, 1, 2)) {
            e->key = columnText(s, 0);
            out.push_back(std::move(*e));
        }
    }
    if (rc != SQLITE_DONE) reportFailure("could not read the values");
    return out;
}

std::optional<PrefEntry> SqlitePreferences::readEntry(std::string_view key) const {
    if (auto it = known_.find(key); it != known_.end()) return it->second;
    if (detached_) return std::nullopt;
    sqlite3_stmt* s = selectOne_.get();
    ScopedReset reset{s};
    bindText(s, 1, key);
    const int rc = sqlite3_step(s);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        reportFailure("could not read a value");
        return std::nullopt; // not kept: the next read asks the file again
    }
    std::optional<PrefEntry> e = rc == SQLITE_ROW ? decodeRow(s, 0, 1) : std::nullopt;
    remember(key, e);
    return e;
}

std::optional<int> SqlitePreferences::readInt(std::string_view key) {
    auto e = readEntry(key);
    return e && e->kind == PrefEntry::Kind::Int ? std::optional<int>(e->i) : std::nullopt;
}

std::optional<float> SqlitePreferences::readFloat(std::string_view key) {
    auto e = readEntry(key);
    return e && e->kind == PrefEntry::Kind::Float ? std::optional<float>(e->f) : std::nullopt;
}

std::optional<std::string> SqlitePreferences::readString(std::string_view key) {
    auto e = readEntry(key);
    if (e && e->kind == PrefEntry::Kind::String) return std::move(e->s);
    return std::nullopt;
}

} // namespace fw
