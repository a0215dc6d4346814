#pragma once
// The play records in an SQLite file with a write-ahead log: the embedded default.
#include <mutex>
#include <string>

#include "tools/services/RecordStore.h"

struct sqlite3;

namespace services {

class SqliteStore final : public RecordStore {
  public:
    /// Opens (or creates) the file and its table; throws std::runtime_error when it cannot.
    explicit SqliteStore(const std::string& file);
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    std::optional<std::string> read(const std::string& game, const std::string& id) override;
    void write(const std::string& game, const std::string& id, const PlayRecord& record) override;

  private:
    void exec(const char* sql);
    void adoptOldTable();

    sqlite3* db_ = nullptr;
    std::mutex mutex_;
};

} // namespace services
