#pragma once
// The play records on a PostgreSQL server, which any number of instances share.
#include <chrono>
#include <string>
#include <vector>

#include "tools/services/PostgresPool.h"
#include "tools/services/RecordStore.h"

namespace services {

class PostgresStore final : public RecordStore {
  public:
    /// Connects to `url` (a postgresql:// address), creates the table when it is missing and
    /// opens the pool; throws std::runtime_error when the database cannot be reached or used.
    PostgresStore(const std::string& url, PoolSettings pool, std::chrono::milliseconds requestTimeout);

    std::optional<std::string> read(const std::string& game, const std::string& id) override;
    void write(const std::string& game, const std::string& id, const PlayRecord& record) override;

  private:
    /// Runs a prepared statement within the request's time, once more on a fresh connection
    /// when the first one turns out broken (both statements may safely run twice).
    PGresult* run(const char* statement, const std::vector<std::string>& params);

    std::chrono::milliseconds requestTimeout_;
    PostgresPool pool_;
};

/// True for the addresses PostgresStore takes: postgresql://… and postgres://…
bool isPostgresUrl(const std::string& db);

} // namespace services
