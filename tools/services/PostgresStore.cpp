/*
 * Keeps play records in PostgreSQL through two statements prepared on the pool's connections. The
 * constructor creates the table over a separate connection and then takes one from the pool, so a
 * statement that cannot be prepared shows at construction. Afterwards read() and write() both go
 * through run(), which leases a connection, sends a statement by name and hands back a raw result;
 * they own that result and judge its status. StoreUnavailable stands for trouble with the
 * connection, a plain std::runtime_error for an error the server reported.
 */
#include "tools/services/PostgresStore.h"

#include <cstdio>
#include <iostream>
#include <memory>

namespace services {

namespace {

constexpr const char* kRead = "SELECT data FROM play_records WHERE game_id = $1 AND id_card = $2";
// The final WHERE decides whether an existing row changes. With 300 seconds stored for a date, a
// write of 200 for that date leaves the row alone and one of 400 replaces it. Dates are only
// tested for being different, so 10 seconds under another date, even an earlier one, replace it
// too.
constexpr const char* kWrite =
    "INSERT INTO play_records (game_id, id_card, record_date, seconds, data) "
    "VALUES ($1, $2, $3, $4::double precision, $5) ON CONFLICT (game_id, id_card) DO UPDATE SET "
    "record_date = EXCLUDED.record_date, seconds = EXCLUDED.seconds, data = EXCLUDED.data "
    "WHERE play_records.record_date <> EXCLUDED.record_date OR play_records.seconds < EXCLUDED.seconds";

using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;

/// Sends a plain query and waits for its result; throws unless it succeeded.
Result query(PGconn* c, const char* sql, Clock::time_point deadline) {
    if (!PQsendQuery(c, sql)) throw StoreUnavailable(PQerrorMessage(c));
    Result r(resultUntil(c, deadline), &PQclear);
    const auto status = PQresultStatus(r.get());
    // SELECT answers with PGRES_TUPLES_OK, while BEGIN, SET and the like answer with
    // PGRES_COMMAND_OK.
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        throw std::runtime_error(PQresultErrorMessage(r.get()));
    return r;
}

/// Each new connection: the two statements prepared, and commits that wait for the disk.
void prepareConnection(PGconn* c, Clock::time_point deadline) {
    // Prepared statements belong to one server session, so every new connection needs its own. The
    // names are the ones read() and write() pass to run().
    for (auto [name, sql, count] : {std::tuple{"read", kRead, 2}, std::tuple{"write", kWrite, 5}}) {
        if (!PQsendPrepare(c, name, sql, count, nullptr)) throw StoreUnavailable(PQerrorMessage(c));
        Result r(resultUntil(c, deadline), &PQclear);
        if (PQresultStatus(r.get()) != PGRES_COMMAND_OK)
            throw std::runtime_error(PQresultErrorMessage(r.get()));
    }
    // An answered write must be on the primary's disk; a server set up otherwise would break that.
    Result sync = query(c, "SELECT current_setting('synchronous_commit')", deadline);
    // The other settings, such as local or remote_write, also wait for the local flush, so only
    // "off" is changed. SET lasts for the session.
    if (std::string(PQgetvalue(sync.get(), 0, 0)) == "off") query(c, "SET synchronous_commit = on", deadline);
}

} // namespace

bool isPostgresUrl(const std::string& db) {
    return db.starts_with("postgresql://") || db.starts_with("postgres://");
}

PostgresStore::PostgresStore(const std::string& url, PoolSettings pool,
                             std::chrono::milliseconds requestTimeout)
    : requestTimeout_(requestTimeout), pool_(url, pool, prepareConnection) {
    // The table comes first, on a connection of its own: the pool's connections prepare their
    // statements against it.
    const char* keys[] = {"dbname", "connect_timeout", nullptr};
    // The final 1 in the call below makes libpq expand the address given as dbname.
    // connect_timeout comes after it and so wins over a value inside the address.
    const char* values[] = {url.c_str(), "10", nullptr};
    std::unique_ptr<PGconn, decltype(&PQfinish)> c(PQconnectdbParams(keys, values, 1), &PQfinish);
    try {
        if (PQstatus(c.get()) != CONNECTION_OK) throw std::runtime_error(PQerrorMessage(c.get()));
        PQsetNoticeProcessor(
            c.get(), [](void*, const char*) {}, nullptr); // "already exists, skipping"
        const auto deadline = Clock::now() + std::chrono::seconds(10);
        // Instances starting together must not create the table twice at once.
        query(c.get(), "BEGIN", deadline);
        // The lock is held until the transaction ends: a second instance waits here, then finds
        // the table and creates nothing.
        query(c.get(), "SELECT pg_advisory_xact_lock(7290114)", deadline);
        query(c.get(), kCreateTable, deadline);
        // Other connections see the table only after this commit, so it must come before the pool
        // prepares its statements.
        query(c.get(), "COMMIT", deadline);
        Result fsync = query(c.get(), "SELECT current_setting('fsync')", deadline);
        if (std::string(PQgetvalue(fsync.get(), 0, 0)) != "on")
            std::cerr
                << "freewheel-services: warning: the database runs with fsync off; a crash of its machine "
                   "can lose answered writes\n";
        pool_.acquire(deadline); // the statements prepare
    } catch (const std::exception& e) {
        throw std::runtime_error(std::string("PostgreSQL: ") + e.what());
    }
}

PGresult* PostgresStore::run(const char* statement, const std::vector<std::string>& params) {
    std::vector<const char*> values;
    for (const auto& p : params)
        values.push_back(p.c_str());
    // One deadline covers both attempts and the wait for a connection, so a retry does not extend
    // the request's time.
    const auto deadline = Clock::now() + requestTimeout_;
    for (int attempt = 0;; ++attempt) {
        auto lease = pool_.acquire(deadline);
        PGconn* c = lease.get();
        try {
            if (!PQsendQueryPrepared(c, statement, static_cast<int>(values.size()), values.data(), nullptr,
                                     nullptr, 0))
                throw StoreUnavailable(PQerrorMessage(c));
            PGresult* r = resultUntil(c, deadline);
            // An SQL error on a working connection is returned for the caller to report; only a
            // lost connection leads to a retry. A null result also reads as PGRES_FATAL_ERROR, and
            // PQclear accepts null.
            if (PQresultStatus(r) == PGRES_FATAL_ERROR && PQstatus(c) != CONNECTION_OK) {
                PQclear(r);
                throw StoreUnavailable("the database connection broke");
            }
            return r;
        } catch (const StoreUnavailable&) {
            lease.broken();
            // A connection that broke while idle (the server restarted) gets one more try.
            if (attempt > 0 || Clock::now() >= deadline) throw;
        }
    }
}

std::optional<std::string> PostgresStore::read(const std::string& game, const std::string& id) {
    Result r(run("read", {game, id}), &PQclear);
    if (PQresultStatus(r.get()) != PGRES_TUPLES_OK) throw std::runtime_error(PQresultErrorMessage(r.get()));
    if (PQntuples(r.get()) == 0) return std::nullopt;
    return std::string(PQgetvalue(r.get(), 0, 0));
}

void PostgresStore::write(const std::string& game, const std::string& id, const PlayRecord& record) {
    char seconds[32];
    // Seventeen significant digits bring a double back exactly: 0.1 is sent as
    // 0.10000000000000001.
    std::snprintf(seconds, sizeof seconds, "%.17g", record.seconds);
    Result r(run("write", {game, id, record.date, seconds, record.data}), &PQclear);
    // A write that the WHERE clause skips also ends in PGRES_COMMAND_OK, so keeping the larger
    // total is no error.
    if (PQresultStatus(r.get()) != PGRES_COMMAND_OK) throw std::runtime_error(PQresultErrorMessage(r.get()));
}

} // namespace services
