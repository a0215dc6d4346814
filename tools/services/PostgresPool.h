#pragma once
// A bounded pool of libpq connections to one database, shared by the request threads.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <libpq-fe.h>

namespace services {

using Clock = std::chrono::steady_clock;

struct PoolSettings {
    int connections = 8; // open at most this many connections
    int queue = 64;      // requests that may wait for a free one; more are refused at once
    std::chrono::milliseconds retryAfter{250}; // after a failed connect, refuse at once this long
};

/// Hands out connections, opening them as needed; a connection found broken is dropped (with
/// the idle ones) and opened again on a later request, so the pool recovers by itself when the
/// database returns.
/// Every wait ends at the caller's deadline with StoreUnavailable.
class PostgresPool {
  public:
    /// `prepare` runs on each new connection (prepared statements, settings) until `deadline`.
    using Prepare = std::function<void(PGconn*, Clock::time_point deadline)>;
    PostgresPool(std::string conninfo, PoolSettings settings, Prepare prepare);
    ~PostgresPool();
    PostgresPool(const PostgresPool&) = delete;
    PostgresPool& operator=(const PostgresPool&) = delete;

    /// One connection, back to the pool when the lease ends.
    class Lease {
      public:
        Lease(PostgresPool& pool, PGconn* conn) : pool_(&pool), conn_(conn) {}
        Lease(Lease&& o) noexcept : pool_(o.pool_), conn_(std::exchange(o.conn_, nullptr)) {}
        Lease& operator=(Lease&&) = delete;
        ~Lease();
        PGconn* get() const { return conn_; }
        /// The connection is no good: close it instead of handing it out again.
        void broken() { broken_ = true; }

      private:
        PostgresPool* pool_;
        PGconn* conn_;
        bool broken_ = false;
    };

    /// A connection until `deadline`; throws StoreUnavailable when none can be had by then.
    Lease acquire(Clock::time_point deadline);

  private:
    void giveBack(PGconn* conn, bool broken);
    PGconn* connect(Clock::time_point deadline);

    const std::string conninfo_;
    const PoolSettings settings_;
    const Prepare prepare_;
    std::mutex mutex_;
    std::condition_variable freed_;
    std::vector<PGconn*> idle_;
    int open_ = 0; // idle, leased or being opened
    int waiting_ = 0;
    Clock::time_point retryAt_{};
};

/// Waits until `deadline` for the result of the query just sent on `conn` and returns it (the
/// caller clears it). A late query is cancelled and the connection is marked unusable by
/// throwing StoreUnavailable; so is a connection that broke.
PGresult* resultUntil(PGconn* conn, Clock::time_point deadline);

} // namespace services
