#pragma once
// The two places the services keep their records, for one table of tests run on both: a fresh
// SQLite file, or a fresh database on the one PostgreSQL server this test program starts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "compliance/Services.h"
#include "tools/support/TempPostgres.h"

namespace servicestest {

enum class Backend { Sqlite, Postgres };

inline std::string backendName(const testing::TestParamInfo<Backend>& info) {
    return info.param == Backend::Sqlite ? "SQLite" : "PostgreSQL";
}

/// The PostgreSQL server shared by every case, started on first use; nullptr (with the reason)
/// when it cannot be had.
inline services::TempPostgres* postgres(std::string& why) {
    static std::string failure;
    static std::unique_ptr<services::TempPostgres> server = [] {
        try {
            return std::make_unique<services::TempPostgres>();
        } catch (const std::exception& e) {
            failure = e.what();
            return std::unique_ptr<services::TempPostgres>();
        }
    }();
    why = failure;
    return server.get();
}

/// A case run against each back-end: db() is where this case's records go.
class OnBothBackends : public testing::TestWithParam<Backend> {
  protected:
    void SetUp() override {
        if (GetParam() == Backend::Sqlite) {
            db_ = (dir.path / "s.db").string();
            return;
        }
        if (services::TempPostgres::binDir().empty()) {
            // The set-up script installs PostgreSQL, so a machine of the CI must have it.
            if (const char* ci = std::getenv("CI"); ci && std::string(ci) == "true")
                FAIL() << "PostgreSQL is not installed; scripts/setup.sh installs it";
            GTEST_SKIP()
                << "PostgreSQL is not installed (no /usr/lib/postgresql/*/bin): the PostgreSQL cases are "
                   "skipped; scripts/setup.sh installs it";
        }
        std::string why;
        server_ = postgres(why);
        ASSERT_NE(server_, nullptr) << "cannot start PostgreSQL: " << why;
        static int cases = 0;
        db_ = server_->createDatabase("case" + std::to_string(++cases));
    }
    const std::string& db() const { return db_; }
    services::TempPostgres& server() { return *server_; }

    compliancetest::TempDir dir;

  private:
    std::string db_;
    services::TempPostgres* server_ = nullptr;
};

} // namespace servicestest
