// The SQLite store on disk: persistence, durability, and what happens with bad files.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string_view>

#include "engine/app/Log.h"
#include "engine/prefs/MemoryPreferences.h"
#include "engine/prefs/SqlitePreferences.h"
#include "tests/prefs/TempDir.h"

namespace {

namespace fs = std::filesystem;
using fwtest::readBytes;
using fwtest::TempDir;
using fwtest::writeBytes;

class SqliteStore : public testing::Test {
  protected:
    SqliteStore() : path(dir.file("prefs.db")) { log.setEcho(false); }

    std::unique_ptr<fw::Preferences> open() { return fw::SqlitePreferences::open(path, log); }
    // A store that cannot use its file comes back as another class behind the same interface, one
    // that keeps changes in memory only, so the type tells whether writes reach the disk.
    static bool persistent(const fw::Preferences& p) {
        return dynamic_cast<const fw::SqlitePreferences*>(&p) != nullptr;
    }
    // Files in the folder named "prefs.db.corrupt-YYYYMMDD-HHMMSS" (with an optional "-N").
    std::vector<std::string> asideFiles() const {
        std::vector<std::string> out;
        for (const auto& n : dir.names())
            if (isAsideName(n)) out.push_back(dir.file(n));
        return out;
    }
    // "prefs.db.corrupt-20240305-100000-2" passes: eight digits, a dash, six digits, then a dash
    // and a number. The same name ending in "-wal" fails, because "wal" is not digits, so a
    // journal moved along with its file is not counted as a second one.
    static bool isAsideName(std::string_view n) {
        const std::string_view prefix = "prefs.db.corrupt-";
        if (!n.starts_with(prefix)) return false;
        n.remove_prefix(prefix.size());
        auto digits = [&n](std::size_t count) {
            if (n.size() < count) return false;
            for (std::size_t i = 0; i < count; ++i)
                if (n[i] < '0' || n[i] > '9') return false;
            n.remove_prefix(count);
            return true;
        };
        if (!digits(8) || !n.starts_with('-')) return false;
        n.remove_prefix(1);
        if (!digits(6)) return false;
        if (n.empty()) return true;
        // A second bad file within the same second gets "-2", "-3", ...
        if (!n.starts_with('-')) return false;
        n.remove_prefix(1);
        return !n.empty() && n.find_first_not_of("0123456789") == std::string_view::npos;
    }
    // Runs body in a child process with a store of its own and returns how the child ended: with
    // the exit code body returns, or killed by SIGKILL as soon as body returns none.
    int inChild(const std::function<std::optional<int>(fw::Preferences&, const fw::Log&)>& body) {
        // The result is the raw wait status, or -1 if fork or waitpid failed; callers check for a
        // negative value before they use the wait macros on it.
        const pid_t pid = fork();
        if (pid < 0) return -1;
        if (pid == 0) {
            fw::Log childLog;
            childLog.setEcho(false);
            auto store = fw::SqlitePreferences::open(path, childLog);
            const std::optional<int> code = body(*store, childLog);
            // SIGKILL cannot be caught, so no destructor runs and the store is never closed: the
            // files stay as the last write left them.
            if (!code) raise(SIGKILL);
            // _exit skips destructors and exit handlers, so the child does not run the clean-up of
            // the fixture it inherited as a copy.
            _exit(code.value_or(3));
        }
        int status = 0;
        return waitpid(pid, &status, 0) == pid ? status : -1;
    }
    void inKilledChild(const std::function<void(fw::Preferences&)>& body) {
        const int status = inChild([&](fw::Preferences& p, const fw::Log&) -> std::optional<int> {
            body(p);
            return std::nullopt;
        });
        ASSERT_TRUE(status >= 0 && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    }

    TempDir dir;
    std::string path;
    fw::Log log;
};

TEST_F(SqliteStore, ReopeningKeepsEveryValue) {
    // Sign bit, all exponent bits and part of the mantissa set: a NaN. A NaN is unequal even to
    // itself, so the check below compares the bits, which also shows that the payload came through
    // the file.
    const float nanWithPayload = std::bit_cast<float>(0xffc0beefu);
    {
        auto store = open();
        ASSERT_TRUE(persistent(*store));
        store->setInt("TotalCurrency", -250);
        store->setFloat("x", 3.73f);
        store->setFloat("odd", nanWithPayload);
        store->setString("LastDateTime", "2024/3/5");
        store->setString("PlayerName", "张三");
        store->setInt("gone", 1);
        store->deleteKey("gone");
    }
    auto store = open();
    EXPECT_EQ(store->getInt("TotalCurrency"), -250);
    EXPECT_EQ(store->getFloat("x"), 3.73f);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(store->getFloat("odd")), 0xffc0beefu);
    EXPECT_EQ(store->getString("LastDateTime"), "2024/3/5");
    EXPECT_EQ(store->getString("PlayerName"), "张三");
    EXPECT_FALSE(store->hasKey("gone"));
    EXPECT_TRUE(log.lines().empty());
    EXPECT_TRUE(asideFiles().empty());
}

TEST_F(SqliteStore, CreatesMissingFoldersAndAcceptsAnEmptyFile) {
    path = dir.file("a/b/c/prefs.db");
    open()->setInt("day", 5);
    EXPECT_EQ(open()->getInt("day"), 5);

    path = dir.file("empty.db");
    // SQLite takes a file of zero bytes as an empty database, so it is to be used in place, not
    // moved aside as damaged.
    writeBytes(path, "");
    auto store = open();
    ASSERT_TRUE(persistent(*store));
    store->setInt("day", 6);
    EXPECT_EQ(store->getInt("day"), 6);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(SqliteStore, AWriteSurvivesSigkillRightAfterItReturns) {
    open()->setInt("TotalCurrency", 1); // a store that existed before the run
    // SQLite removes the journal when the last connection closes, as it did in the line above, so
    // the -wal file found below is the child's.
    inKilledChild([](fw::Preferences& p) {
        p.setInt("TotalCurrency", 1234);
        p.setFloat("times", 12.5f);
        p.setString("SetTime", "2024/3/5 10:00:00");
        p.setInt("year", 2024);
    });
    // The child never closed the database: the writes are only in the journal.
    ASSERT_TRUE(fs::exists(path + "-wal"));
    auto store = open();
    EXPECT_EQ(store->getInt("TotalCurrency"), 1234);
    EXPECT_EQ(store->getFloat("times"), 12.5f);
    EXPECT_EQ(store->getString("SetTime"), "2024/3/5 10:00:00");
    EXPECT_EQ(store->getInt("year"), 2024);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(SqliteStore, AfterAFailedWriteReadsTellWhatTheFileHolds) {
    // A child whose files may no longer grow (a full disk): every write fails from then on.
    const int status = inChild([](fw::Preferences& store, const fw::Log& childLog) -> std::optional<int> {
        store.setInt("TotalCurrency", 100);
        store.setString("SetTime", "2024/3/5 10:00:00");
        store.setFloat("times", 1.5f);
        // By default SIGXFSZ ends the process at the first write over the limit. Ignored, it lets
        // the write fail with EFBIG, an error the store can handle.
        signal(SIGXFSZ, SIG_IGN);
        const rlimit tiny{1, 1};
        // The limit holds for the child alone, which is why this runs in one: the test program
        // itself must still write files.
        setrlimit(RLIMIT_FSIZE, &tiny);
        // One failure of each sort: two kinds of value overwritten, a key deleted, a new key
        // added. Each must read back as before it, so 100 and not 250, and level must be absent.
        store.setInt("TotalCurrency", 250);
        store.setString("SetTime", "2024/3/6 11:00:00");
        store.deleteKey("times");
        store.setInt("level", 3);
        const bool told =
            store.getInt("TotalCurrency") == 100 && store.getString("SetTime") == "2024/3/5 10:00:00" &&
            store.getFloat("times") == 1.5f && !store.hasKey("level") && !childLog.lines().empty();
        // A gtest failure recorded in the child would not reach the parent, so the verdict travels
        // as the exit code.
        return told ? 0 : 1;
    });
    ASSERT_TRUE(status >= 0 && WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "a read after a failed write told the value that was not saved";
    auto store = open();
    EXPECT_EQ(store->getInt("TotalCurrency"), 100);
    EXPECT_EQ(store->getFloat("times"), 1.5f);
    EXPECT_FALSE(store->hasKey("level"));
}

// Ways a file at the store's path can be unusable.
struct BadFile {
    // Becomes the end of the test's name, where gtest allows letters, digits and underscores only.
    const char* name;
    std::function<void(const std::string& path)> make;
    const char* reason; // part of the log line
};

// Builds a database without the store's own code, so that it can have a shape the store would not
// make.
void sql(const std::string& path, const char* statements) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, statements, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

const BadFile kBadFiles[] = {
    {"Garbage",
     [](const std::string& path) {
         // A fixed pattern, so every run sees the same bytes: 13, 252, 235 and so on, not the
         // header text that an SQLite file begins with.
         std::string bytes;
         for (int i = 0; i < 5000; ++i)
             bytes += static_cast<char>((i * 7919 + 13) % 256);
         writeBytes(path, bytes);
     },
     "not an SQLite database"},
    {"ShortText", [](const std::string& path) { writeBytes(path, "hello\n"); }, "not an SQLite database"},
    {"DamagedStore",
     [](const std::string& path) {
         {
             // A log of its own: the test later expects exactly one line in the fixture's log.
             fw::Log quiet;
             quiet.setEcho(false);
             auto store = fw::SqlitePreferences::open(path, quiet);
             for (int i = 0; i < 300; ++i)
                 store->setString("key" + std::to_string(i), std::string(40, 'v'));
         }
         // Keep the header and the schema page, smash the table's pages.
         std::string bytes = readBytes(path);
         // The 300 rows hold 12000 bytes of values and 1690 of keys, more than the 12288 asked for
         // here. The check makes sure there are pages after the first to smash.
         ASSERT_GT(bytes.size(), 3 * 4096u);
         for (std::size_t i = 4096; i < bytes.size(); ++i)
             bytes[i] = static_cast<char>(i * 31);
         writeBytes(path, bytes);
     },
     "corrupt"},
    {"RowsOutOfKeyOrder", // the quick check passes it, and a key's lookup finds another key's row
     [](const std::string& path) {
         // SQLite compares text by bytes unless told otherwise, so 'B' (0x42) is stored before 'a'
         // (0x61). The schema is then rewritten to say NOCASE, under which 'a' comes first: the
         // rows now lie in the wrong order for the declared key.
         sql(path,
             "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID;"
             "INSERT INTO prefs VALUES ('B', 1, 'x'), ('a', 1, 'y');"
             "PRAGMA application_id = 1180127314; PRAGMA writable_schema = 1;"
             "UPDATE sqlite_schema SET sql = 'CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL COLLATE "
             "NOCASE, kind INTEGER NOT NULL, value) WITHOUT ROWID' WHERE name = 'prefs';");
     },
     "corrupt"},
    {"ForeignTableShape",
     [](const std::string& path) {
         // The table has the right name but no kind column, and its value for TotalCurrency must
         // not turn up in the fresh store, where the test asks for the fallback 77.
         sql(path, "CREATE TABLE prefs (key TEXT PRIMARY KEY, value TEXT);"
                   "INSERT INTO prefs VALUES ('TotalCurrency', '100');"
                   "PRAGMA application_id = 1180127314;");
     },
     "wrong shape"},
    {"AnotherProgramsDatabase",
     [](const std::string& path) {
         sql(path, "CREATE TABLE users (id INTEGER PRIMARY KEY, name TEXT);"
                   "INSERT INTO users VALUES (1, 'ann');");
     },
     "another program"},
};

class SqliteBadFile : public SqliteStore, public testing::WithParamInterface<BadFile> {};

TEST_P(SqliteBadFile, IsMovedAsideAndAFreshStoreStarts) {
    GetParam().make(path);
    const std::string original = readBytes(path);

    auto store = open();
    ASSERT_TRUE(persistent(*store)) << log.lines().back();
    EXPECT_EQ(store->getInt("TotalCurrency", 77), 77);
    EXPECT_TRUE(store->entries().empty());
    store->setInt("TotalCurrency", 5);
    // Closed first, or the next open would find the file in use and fall back to memory.
    store.reset();
    EXPECT_EQ(open()->getInt("TotalCurrency"), 5);

    const auto aside = asideFiles();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(readBytes(aside[0]), original);
    ASSERT_EQ(log.lines().size(), 1u) << "reopening the fresh store must not report anything";
    const std::string& line = log.lines()[0];
    // The space matters: the aside name begins with path too, so path alone would be found even if
    // the line named only the new place.
    EXPECT_NE(line.find(path + " "), std::string::npos) << line;
    EXPECT_NE(line.find(aside[0]), std::string::npos) << line;
    EXPECT_NE(line.find(GetParam().reason), std::string::npos) << line;
}

INSTANTIATE_TEST_SUITE_P(Kinds, SqliteBadFile, testing::ValuesIn(kBadFiles),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SqliteStore, BadFilesInTheSameSecondAreAllKept) {
    for (const char* content : {"first bad file", "second bad file", "third bad file"}) {
        // Each pass writes over the fresh store that the open() before it left at path. Three
        // passes can fall within one second, so the time in the name may not tell the files apart
        // and the added number must.
        writeBytes(path, content);
        open();
    }
    std::vector<std::string> kept;
    for (const auto& f : asideFiles())
        kept.push_back(readBytes(f));
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"first bad file", "second bad file", "third bad file"}));
}

TEST_F(SqliteStore, TheJournalOfABadFileGoesWithIt) {
    // A store whose last write is still in its journal...
    open()->setInt("TotalCurrency", 1);
    inKilledChild([](fw::Preferences& p) { p.setInt("ghost", 1); });
    ASSERT_TRUE(fs::exists(path + "-wal"));
    const std::string journal = readBytes(path + "-wal");
    // ...then its main file is destroyed. Left in place, the journal would be replayed into the
    // fresh store.
    const std::string garbage(8192, '\x5a');
    writeBytes(path, garbage);

    auto store = open();
    ASSERT_TRUE(persistent(*store));
    EXPECT_FALSE(store->hasKey("ghost"));
    const auto aside = asideFiles();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(readBytes(aside[0]), garbage);
    // The journal takes the same new name plus "-wal", so SQLite would still pair the two files if
    // the moved one were opened.
    EXPECT_EQ(readBytes(aside[0] + "-wal"), journal);
}

TEST_F(SqliteStore, AFileInUseIsNeitherMovedNorChanged) {
    auto running = open();
    running->setInt("TotalCurrency", 10);
    auto second = open(); // waits for the lock, then gives up
    // A busy file is not a bad one. The second store runs in memory, so its 99 is gone when it
    // ends, while the first goes on writing to the file.
    EXPECT_FALSE(persistent(*second));
    EXPECT_TRUE(log.contains("in use")) << (log.lines().empty() ? "" : log.lines().front());
    EXPECT_TRUE(asideFiles().empty());
    second->setInt("TotalCurrency", 99);

    running->setInt("BestDistance", 7);
    running.reset();
    auto after = open();
    EXPECT_EQ(after->getInt("TotalCurrency"), 10);
    EXPECT_EQ(after->getInt("BestDistance"), 7);
}

TEST_F(SqliteStore, FallsBackToMemoryWhenNoFileCanBeMade) {
    writeBytes(dir.file("plain-file"), "x");
    path = dir.file("plain-file/prefs.db");
    auto store = open();
    EXPECT_FALSE(persistent(*store));
    store->setInt("TotalCurrency", 3);
    EXPECT_EQ(store->getInt("TotalCurrency"), 3);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find(dir.file("plain-file")), std::string::npos) << log.lines()[0];
    EXPECT_NE(log.lines()[0].find("will not be saved"), std::string::npos) << log.lines()[0];
}

TEST_F(SqliteStore, AFolderAtThePathIsLeftAlone) {
    // A folder could be renamed like a bad file, but it may hold someone's files: the store
    // neither moves it nor touches what is inside.
    fs::create_directory(path);
    writeBytes(path + "/keep.txt", "mine");
    auto store = open();
    EXPECT_FALSE(persistent(*store));
    EXPECT_EQ(readBytes(path + "/keep.txt"), "mine");
    EXPECT_TRUE(asideFiles().empty());
    EXPECT_TRUE(log.contains(path));
}

TEST_F(SqliteStore, AnUnreadableFileIsMovedAside) {
    if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
    writeBytes(path, "secret");
    // Renaming needs write permission on the folder, not on the file, so a file of mode 0 can
    // still be moved aside.
    ASSERT_EQ(chmod(path.c_str(), 0), 0);
    auto store = open();
    EXPECT_TRUE(persistent(*store));
    ASSERT_EQ(asideFiles().size(), 1u);
    EXPECT_TRUE(log.contains("unreadable")) << log.lines().front();
}

TEST_F(SqliteStore, AReadOnlyFileOrFolderIsReadButNotChanged) {
    if (geteuid() == 0) GTEST_SKIP() << "root writes every file";
    // A journal cannot be made beside a store in a folder that cannot be written either.
    for (const char* locked : {"file", "folder"}) {
        SCOPED_TRACE(locked);
        const bool folder = std::string_view(locked) == "folder";
        open()->setInt("TotalCurrency", 40);
        const std::string before = readBytes(path);
        // A folder keeps its x bits in 0555, without which the file inside could not even be
        // reached. 0444 takes only writing from the file.
        ASSERT_EQ(chmod(folder ? dir.path().c_str() : path.c_str(), folder ? 0555 : 0444), 0);
        auto store = open();
        EXPECT_FALSE(persistent(*store));
        EXPECT_EQ(store->getInt("TotalCurrency"), 40) << "the player's coins are shown";
        store->setInt("TotalCurrency", 41);
        EXPECT_TRUE(log.contains("read-only")) << "and the log says that changes will not be kept";
        EXPECT_TRUE(asideFiles().empty());
        EXPECT_EQ(readBytes(path), before);
        store.reset();
        ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
        ASSERT_EQ(chmod(path.c_str(), 0644), 0);
    }
}

TEST(DefaultPrefsPath, FollowsTheXdgDataDirectory) {
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    const char* oldHome = std::getenv("HOME");
    // Copied at once, because setenv and unsetenv may make the pointers from getenv invalid.
    const std::string savedXdg = oldXdg ? oldXdg : "", savedHome = oldHome ? oldHome : "";

    setenv("HOME", "/home/rider", 1);
    setenv("XDG_DATA_HOME", "/data/xdg", 1);
    EXPECT_EQ(fw::defaultPrefsPath(), "/data/xdg/freewheel/prefs.db");
    // The XDG rules ask for an absolute path; a relative one counts as not set, so the path under
    // HOME is used.
    setenv("XDG_DATA_HOME", "relative/ignored", 1);
    EXPECT_EQ(fw::defaultPrefsPath(), "/home/rider/.local/share/freewheel/prefs.db");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(fw::defaultPrefsPath(), "/home/rider/.local/share/freewheel/prefs.db");

    // XDG_DATA_HOME is unset at this point, so only an old value needs work. HOME still holds the
    // test's value and must be removed if there was none.
    if (oldXdg) setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    if (oldHome)
        setenv("HOME", savedHome.c_str(), 1);
    else
        unsetenv("HOME");
}

} // namespace

namespace {

// Another store, put in place of the game's own while the game runs (a backup restored, a
// sync tool): it must stay whole, and the game must go on without writing to its path, whether
// the run writes again after it came or closes without another write.
TEST_F(SqliteStore, AFileRenamedOverTheStoreIsLeftWholeAndTheRunGoesOnInMemory) {
    const struct {
        const char* what;
        std::function<void(fw::Preferences&)> afterwards;
    } cases[] = {
        {"the run writes on",
         [](fw::Preferences& game) {
             for (int i = 0; i < 50; ++i)
                 game.setFloat("PlayTime", static_cast<float>(i));
             game.setString("Late", "x");
             game.deleteKey("Mine");
             EXPECT_FLOAT_EQ(game.getFloat("PlayTime"), 49) << "this run's values go on";
             EXPECT_FALSE(game.hasKey("Mine"));
             EXPECT_EQ(game.getString("Late"), "x");
             EXPECT_FALSE(game.hasKey("k5")) << "the other file's values are not this run's";
             // PlayTime and Late: Mine was deleted, and none of the other file's 3002 keys came
             // in.
             EXPECT_EQ(game.entries().size(), 2u);
         }},
        {"the run closes without another write", [](fw::Preferences&) {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The empty suffix stands for the store itself. Both rounds share the path, so the second
        // would otherwise open the first one's replacement.
        for (const char* suffix : {"", "-wal", "-shm"})
            fs::remove(path + suffix);
        // The log keeps the lines of the first round, so the search below starts after them.
        const std::size_t logged = log.lines().size();
        auto game = open();
        ASSERT_TRUE(persistent(*game));
        game->setInt("Mine", 1);
        game->setFloat("PlayTime", 1);
        const std::string other = dir.file("other.db");
        {
            fw::Log quiet;
            quiet.setEcho(false);
            auto replacing = fw::SqlitePreferences::open(other, quiet);
            for (int i = 0; i < 3002; ++i)
                replacing->setInt("k" + std::to_string(i), i);
        }
        // The game's open file stays the old one, now without a name, while path leads to the
        // other store. The block above closed that store, so all its rows are in its main file
        // before the move.
        ASSERT_EQ(std::rename(other.c_str(), path.c_str()), 0);

        c.afterwards(*game);
        // The second case gets its only chance to notice the swap here, as it makes no call after
        // the rename.
        game.reset();

        bool told = false;
        for (std::size_t i = logged; i < log.lines().size(); ++i)
            told = told || log.lines()[i].find("was replaced") != std::string::npos;
        EXPECT_TRUE(told);
        EXPECT_FALSE(fs::exists(path + "-wal")) << "no journal of the game's beside the other file";
        auto after = open();
        EXPECT_TRUE(persistent(*after));
        EXPECT_EQ(after->entries().size(), 3002u);
        EXPECT_EQ(after->getInt("k3001", -1), 3001);
        EXPECT_FALSE(after->hasKey("PlayTime"));
    }
}

} // namespace
