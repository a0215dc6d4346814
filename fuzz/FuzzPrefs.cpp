// The preference store reading what another program left in its file. The first byte picks how
// the file is made: rows of any key, kind and value written straight into a store's table, or
// the whole file's bytes. The store is then opened as the game opens it, every value is read,
// and the values must come out as valid UTF-8 text once escaped, as the report and log show them.
#include <sqlite3.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/app/Log.h"
#include "engine/app/Utf8Text.h"
#include "engine/prefs/SqlitePreferences.h"

namespace {

namespace fs = std::filesystem;

const fs::path& folder() {
    static const fs::path dir = [] {
        auto d = fs::temp_directory_path() / ("freewheel-fuzz-prefs-" + std::to_string(::getpid()));
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

// Takes a field from the front of the input: a length byte, then that many bytes.
std::string_view take(std::string_view& in) {
    if (in.empty()) return {};
    const std::size_t n = std::min<std::size_t>(static_cast<unsigned char>(in[0]), in.size() - 1);
    const std::string_view out = in.substr(1, n);
    in.remove_prefix(n + 1);
    return out;
}

void writeRows(const fs::path& file, std::string_view in) {
    {
        fw::Log log;
        log.setEcho(false);
        fw::SqlitePreferences::tryOpen(file.string(), log); // makes the table
    }
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)", -1, &s,
                       nullptr);
    for (int row = 0; row < 16 && !in.empty(); ++row) {
        const std::string_view key = take(in);
        const std::string_view kind = take(in);
        const std::string_view value = take(in);
        sqlite3_bind_text(s, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
        const std::int64_t k = kind.empty() ? 0 : static_cast<signed char>(kind[0]) % 4;
        sqlite3_bind_int64(s, 2, k);
        // The value's type follows the second byte of the kind field.
        switch (kind.size() > 1 ? kind[1] % 4 : 0) {
        case 0:
            sqlite3_bind_text(s, 3, value.data(), int(value.size()), SQLITE_TRANSIENT);
            break;
        case 1: {
            std::uint64_t v = 0;
            for (char c : value)
                v = v * 256 + static_cast<unsigned char>(c);
            sqlite3_bind_int64(s, 3, static_cast<std::int64_t>(v));
            break;
        }
        case 2:
            sqlite3_bind_blob(s, 3, value.data(), int(value.size()), SQLITE_TRANSIENT);
            break;
        default:
            sqlite3_bind_null(s, 3);
            break;
        }
        sqlite3_step(s);
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0 || size > 65536) return 0;
    std::string_view in(reinterpret_cast<const char*>(data) + 1, size - 1);
    for (const auto& e : fs::directory_iterator(folder()))
        fs::remove_all(e.path());
    const fs::path file = folder() / "prefs.db";
    if (data[0] % 2 == 0)
        writeRows(file, in);
    else
        std::ofstream(file, std::ios::binary).write(in.data(), std::streamsize(in.size()));

    fw::Log log;
    log.setEcho(false);
    auto store = fw::SqlitePreferences::open(file.string(), log);
    nlohmann::json shown = nlohmann::json::object();
    for (const fw::PrefEntry& e : store->entries()) {
        shown[fw::escapeInvalidUtf8(e.key)] = fw::escapeInvalidUtf8(e.valueText());
        if (e.kind == fw::PrefEntry::Kind::String && store->getString(e.key) != e.s) __builtin_trap();
    }
    for (const auto& line : log.lines())
        shown["log"].push_back(line);
    shown.dump(); // throws on invalid UTF-8: a finding
    return 0;
}
