#include "tools/services/PostgresPool.h"

#include <cerrno>
#include <poll.h>

#include "tools/services/RecordStore.h"

namespace services {

namespace {

int millisecondsUntil(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

/// Waits for the socket to be ready for `events`; false at the deadline.
bool waitFor(PGconn* conn, short events, Clock::time_point deadline) {
    pollfd p{PQsocket(conn), events, 0};
    for (;;) {
        const int ms = millisecondsUntil(deadline);
        if (ms == 0) return false;
        const int r = poll(&p, 1, ms);
        if (r > 0) return true;
        if (r == 0 || errno != EINTR) return false;
    }
}

std::string lastError(PGconn* conn) {
    std::string e = PQerrorMessage(conn);
    while (!e.empty() && (e.back() == '\n' || e.back() == ' '))
        e.pop_back();
    return e;
}

/// Asks the server to stop the running query, so that it frees its locks and its connection.
void cancel(PGconn* conn) {
    if (PGcancel* c = PQgetCancel(conn)) {
        char why[256];
        PQcancel(c, why, sizeof why);
        PQfreeCancel(c);
    }
}

} // namespace

PGresult* resultUntil(PGconn* conn, Clock::time_point deadline) {
    for (;;) {
        const int flushed = PQflush(conn);
        if (flushed == 0) break;
        if (flushed < 0 || !waitFor(conn, POLLOUT | POLLIN, deadline))
            throw StoreUnavailable("the database is not taking the query");
        if (!PQconsumeInput(conn)) throw StoreUnavailable(lastError(conn));
    }
    PGresult* first = nullptr;
    for (;;) {
        while (PQisBusy(conn)) {
            if (!waitFor(conn, POLLIN, deadline)) {
                cancel(conn);
                PQclear(first);
                throw StoreUnavailable("the database did not answer in time");
            }
            if (!PQconsumeInput(conn)) {
                PQclear(first);
                throw StoreUnavailable(lastError(conn));
            }
        }
        PGresult* r = PQgetResult(conn);
        if (!r) break;
        if (first)
            PQclear(r);
        else
            first = r;
    }
    if (!first) throw StoreUnavailable(lastError(conn));
    return first;
}

PostgresPool::PostgresPool(std::string conninfo, PoolSettings settings, Prepare prepare)
    : conninfo_(std::move(conninfo)), settings_(settings), prepare_(std::move(prepare)) {}

PostgresPool::~PostgresPool() {
    for (PGconn* c : idle_)
        PQfinish(c);
}

PostgresPool::Lease::~Lease() {
    if (conn_) pool_->giveBack(conn_, broken_ || PQstatus(conn_) != CONNECTION_OK);
}

PostgresPool::Lease PostgresPool::acquire(Clock::time_point deadline) {
    std::unique_lock lock(mutex_);
    for (;;) {
        if (!idle_.empty()) {
            PGconn* c = idle_.back();
            idle_.pop_back();
            return Lease(*this, c);
        }
        if (open_ < settings_.connections) {
            if (Clock::now() < retryAt_) throw StoreUnavailable("the database was unreachable a moment ago");
            ++open_;
            lock.unlock();
            try {
                return Lease(*this, connect(deadline));
            } catch (...) {
                lock.lock();
                --open_;
                retryAt_ = Clock::now() + settings_.retryAfter;
                freed_.notify_one();
                throw;
            }
        }
        if (waiting_ >= settings_.queue)
            throw StoreUnavailable("too many requests are waiting for the database");
        ++waiting_;
        const bool woken = freed_.wait_until(lock, deadline) == std::cv_status::no_timeout;
        --waiting_;
        if (!woken && Clock::now() >= deadline)
            throw StoreUnavailable("every database connection stayed busy");
    }
}

void PostgresPool::giveBack(PGconn* conn, bool broken) {
    std::vector<PGconn*> closing;
    {
        std::lock_guard lock(mutex_);
        if (broken) {
            // The idle ones most likely share its fate (a restarted server ended them all): the
            // next requests open fresh connections instead of each finding a dead one first.
            closing.swap(idle_);
            closing.push_back(conn);
            open_ -= static_cast<int>(closing.size());
        } else {
            idle_.push_back(conn);
        }
        freed_.notify_all();
    }
    for (PGconn* c : closing)
        PQfinish(c);
}

PGconn* PostgresPool::connect(Clock::time_point deadline) {
    PGconn* c = PQconnectStart(conninfo_.c_str());
    if (!c) throw StoreUnavailable("out of memory");
    auto fail = [c](const std::string& why) {
        PQfinish(c);
        throw StoreUnavailable("cannot connect to the database: " + why);
    };
    if (PQstatus(c) == CONNECTION_BAD) fail(lastError(c));
    for (PostgresPollingStatusType st = PGRES_POLLING_WRITING; st != PGRES_POLLING_OK;
         st = PQconnectPoll(c)) {
        if (st == PGRES_POLLING_FAILED) fail(lastError(c));
        if (!waitFor(c, st == PGRES_POLLING_READING ? POLLIN : POLLOUT, deadline)) fail("no answer in time");
    }
    if (PQsetnonblocking(c, 1) != 0) fail(lastError(c));
    // The server's notices ("terminating connection due to …") are no news to anyone here.
    PQsetNoticeProcessor(
        c, [](void*, const char*) {}, nullptr);
    try {
        prepare_(c, deadline);
    } catch (const std::exception& e) {
        fail(e.what());
    }
    return c;
}

} // namespace services
