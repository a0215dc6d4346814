// The services on PostgreSQL when the database is slow or gone: quick 503 answers, no waiting
// without end, and service again by itself once the database is back.
#include <atomic>
#include <libpq-fe.h>

#include "services/Backends.h"

using namespace compliancetest;
using namespace servicestest;

namespace {

class OnPostgres : public OnBothBackends {};
INSTANTIATE_TEST_SUITE_P(, OnPostgres, testing::Values(Backend::Postgres), backendName);

int statusOf(httplib::Client& c, const std::string& path, const std::string& body) {
    auto r = c.Post(path.c_str(), body, "text/plain");
    return r ? r->status : 0;
}

const std::string kRead = R"({"game_id":"g","id_card":"A"})";

std::string write(int minutes) {
    return R"({"game_id":"g","id_card":"A","data":"2026/3/3,)" + std::to_string(minutes * 60) + "\"}";
}

/// Reads until one is answered (the pool waits a moment before it tries the database again);
/// false if none is within 10 s.
bool answersAgain(httplib::Client& c) {
    for (int i = 0; i < 200; ++i) {
        if (statusOf(c, "/verified/output.php", kRead) == 200) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

} // namespace

TEST_P(OnPostgres, ASlowDatabaseGets503AndNoRequestWaitsForIt) {
    ServicesProcess services(db(), {"--pool", "2", "--queue", "2"});
    httplib::Client c("127.0.0.1", services.port());
    ASSERT_EQ(statusOf(c, "/verified/input.php", write(1)), 200);

    // Another client holds the table: every statement of the service waits on its lock.
    PGconn* locker = PQconnectdb(db().c_str());
    PQclear(PQexec(locker, "BEGIN"));
    PGresult* lock = PQexec(locker, "LOCK TABLE play_records IN ACCESS EXCLUSIVE MODE");
    ASSERT_EQ(PQresultStatus(lock), PGRES_COMMAND_OK) << PQerrorMessage(locker);
    PQclear(lock);

    // More requests than connections and queue places: each ends with 503, none with an answer
    // that the lock would forbid, none without end (the client gives up only after 20 s).
    constexpr int kRequests = 12;
    std::atomic<int> unavailable{0}, other{0};
    std::vector<std::thread> clients;
    for (int i = 0; i < kRequests; ++i)
        clients.emplace_back([&, i] {
            httplib::Client one("127.0.0.1", services.port());
            one.set_read_timeout(20);
            const int status = i % 2 ? statusOf(one, "/verified/output.php", kRead)
                                     : statusOf(one, "/verified/input.php", write(2 + i));
            (status == 503 ? unavailable : other)++;
        });
    for (auto& t : clients)
        t.join();
    EXPECT_EQ(unavailable, kRequests);
    EXPECT_EQ(other, 0);

    PQclear(PQexec(locker, "COMMIT"));
    PQfinish(locker);
    EXPECT_TRUE(answersAgain(c));
    EXPECT_EQ(statusOf(c, "/verified/input.php", write(30)), 200);
    auto r = c.Post("/verified/output.php", kRead, "text/plain");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->body, R"({"PlayerGameId":"g","PlayerIdCard":"A","PlayerData":"2026/3/3,1800"})");
}

TEST_P(OnPostgres, AnInstanceServesAgainByItselfWhenTheDatabaseReturns) {
    ServicesProcess services(db());
    httplib::Client c("127.0.0.1", services.port());
    ASSERT_EQ(statusOf(c, "/verified/input.php", write(5)), 200);

    for (bool crash : {true, false}) {
        SCOPED_TRACE(crash ? "the database crashed" : "the database shut down");
        server().stop(crash);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(statusOf(c, "/verified/input.php", write(6)), 503);
            EXPECT_EQ(statusOf(c, "/verified/output.php", kRead), 503);
        }
        server().start();
        // The pool finds its connections broken and opens new ones: after a short pause at
        // most, every request is answered again, by the same process.
        EXPECT_TRUE(answersAgain(c));
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(statusOf(c, "/verified/output.php", kRead), 200);
        auto r = c.Post("/verified/output.php", kRead, "text/plain");
        ASSERT_TRUE(r);
        EXPECT_EQ(r->body, R"({"PlayerGameId":"g","PlayerIdCard":"A","PlayerData":"2026/3/3,300"})")
            << "the answered write survived";
    }
}
