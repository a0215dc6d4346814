// freewheel-services: the local stand-ins for the two web services of the compliance system,
// the identity-card check and the play-record store, in one small program.
//
//   freewheel-services [--port N] [--db FILE] [--appcode CODE] [--fault KIND]
//
// GET  /nidCard?idCard=…&name=…        needs "Authorization: APPCODE <code>" (401 otherwise);
//                                      answers {"status":"01","birthday":"YYYY-MM-DD",…} for a
//                                      valid number and a non-empty name, another status else.
// POST /verified/output.php            {"game_id","id_card"} -> the record, or "null"
// POST /verified/input.php             {"game_id","id_card","data"} -> stores the record
//
// Records live in SQLite (WAL); a write is answered only once it is committed, so a kill after
// the answer loses nothing. Faults for tests: hang=SECONDS (answer that late), status500,
// notjson, nostatus, nobirthday. Nothing a client sends is ever printed.
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <netinet/in.h>
#include <pthread.h>
#include <sys/socket.h>
#include <string>
#include <thread>

#include <httplib.h>
#include <sqlite3.h>

#include "engine/app/LocalClock.h"
#include "engine/net/Json.h"

namespace {

constexpr const char* kUsage =
    "usage: freewheel-services [--port N] [--db FILE] [--appcode CODE] [--fault KIND]\n"
    "  --port N        port on 127.0.0.1 (default 8082; 0: a free port)\n"
    "  --db FILE       SQLite file of the play records (default freewheel-services.db)\n"
    "  --appcode CODE  the access code the identity check asks for\n"
    "  --fault KIND    hang=SECONDS | status500 | notjson | nostatus | nobirthday\n";

struct Options {
    int port = 8082;
    std::string db = "freewheel-services.db";
    std::string appcode = "d83b0e7a61c4f9250ab7e3c1d06f8b42";
    std::string fault;
    double hangSeconds = 0;
};

std::optional<Options> parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (i + 1 >= argc) return std::nullopt;
        std::string v = argv[++i];
        if (a == "--port") {
            char* end = nullptr;
            long p = std::strtol(v.c_str(), &end, 10);
            if (v.empty() || *end || p < 0 || p > 65535) return std::nullopt;
            o.port = static_cast<int>(p);
        } else if (a == "--db") o.db = v;
        else if (a == "--appcode") o.appcode = v;
        else if (a == "--fault") {
            o.fault = v;
            if (v.starts_with("hang=")) {
                char* end = nullptr;
                o.hangSeconds = std::strtod(v.c_str() + 5, &end);
                if (*end || !(o.hangSeconds >= 0)) return std::nullopt;
                o.fault = "hang";
            } else if (v != "status500" && v != "notjson" && v != "nostatus" && v != "nobirthday") {
                return std::nullopt;
            }
        } else return std::nullopt;
    }
    return o;
}

// ---- the identity-card number -----------------------------------------------------------

/// The birth date of an 18-character number (17 digits and the ISO 7064 MOD 11-2 check
/// character), or nullopt when the number is not well formed.
std::optional<fw::LocalDateTime> birthDateOf(const std::string& id) {
    if (id.size() != 18) return std::nullopt;
    static constexpr int kWeights[17] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
    int sum = 0;
    for (int i = 0; i < 17; ++i) {
        if (id[i] < '0' || id[i] > '9') return std::nullopt;
        sum += (id[i] - '0') * kWeights[i];
    }
    if (id[17] != "10X98765432"[sum % 11]) return std::nullopt;
    const std::string stamp = id.substr(6, 4) + "-" + id.substr(10, 2) + "-" + id.substr(12, 2) + " 00:00:00";
    auto date = fw::LocalClock::parse(stamp);
    // A real calendar date (parse rejects 30 February) that has already come.
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    if (!date || date->year < 1900 || fw::LocalClock::toSeconds(*date) >
                                          fw::LocalClock::toSeconds({tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday}))
        return std::nullopt;
    return date;
}

// ---- the play records ---------------------------------------------------------------------

class RecordStore {
public:
    explicit RecordStore(const std::string& file) {
        if (sqlite3_open(file.c_str(), &db_) != SQLITE_OK) throw std::runtime_error("cannot open " + file);
        exec("PRAGMA journal_mode = WAL");
        // A commit in WAL mode is in the file when the call returns: a killed process keeps it.
        exec("PRAGMA synchronous = NORMAL");
        exec("CREATE TABLE IF NOT EXISTS records (game_id TEXT NOT NULL, id_card TEXT NOT NULL, "
             "data TEXT NOT NULL, PRIMARY KEY (game_id, id_card))");
        sqlite3_busy_timeout(db_, 5000);
    }
    ~RecordStore() { sqlite3_close(db_); }
    RecordStore(const RecordStore&) = delete;
    RecordStore& operator=(const RecordStore&) = delete;

    /// The record's data, nullopt when there is none; throws on a database failure.
    std::optional<std::string> read(const std::string& game, const std::string& id) {
        std::lock_guard lock(mutex_);
        Statement s(db_, "SELECT data FROM records WHERE game_id = ?1 AND id_card = ?2");
        s.bind(1, game);
        s.bind(2, id);
        const int rc = sqlite3_step(s.stmt);
        if (rc == SQLITE_DONE) return std::nullopt;
        if (rc != SQLITE_ROW) throw std::runtime_error(sqlite3_errmsg(db_));
        return std::string(reinterpret_cast<const char*>(sqlite3_column_text(s.stmt, 0)));
    }
    /// Stores the record; returns once it is committed; throws on a database failure.
    void write(const std::string& game, const std::string& id, const std::string& data) {
        std::lock_guard lock(mutex_);
        Statement s(db_, "INSERT INTO records (game_id, id_card, data) VALUES (?1, ?2, ?3) "
                         "ON CONFLICT (game_id, id_card) DO UPDATE SET data = excluded.data");
        s.bind(1, game);
        s.bind(2, id);
        s.bind(3, data);
        if (sqlite3_step(s.stmt) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db_));
    }

private:
    struct Statement {
        sqlite3_stmt* stmt = nullptr;
        Statement(sqlite3* db, const char* sql) {
            if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db));
        }
        ~Statement() { sqlite3_finalize(stmt); }
        void bind(int i, const std::string& v) { sqlite3_bind_text(stmt, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT); }
    };
    void exec(const char* sql) {
        if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db_));
    }
    sqlite3* db_ = nullptr;
    std::mutex mutex_;
};

void reply(httplib::Response& res, int status, const std::string& body, const char* type = "application/json; charset=utf-8") {
    res.status = status;
    res.set_content(body, type);
}

/// The string members of a request body, or nullopt when one is missing or not a string.
std::optional<std::vector<std::string>> members(const std::string& body, std::initializer_list<const char*> keys) {
    auto j = fw::parseJsonObject(body);
    if (!j) return std::nullopt;
    std::vector<std::string> out;
    for (const char* k : keys) {
        auto it = j->find(k);
        if (it == j->end() || !it->is_string()) return std::nullopt;
        out.push_back(it->get<std::string>());
    }
    return out;
}

/// The server library listens with a backlog of 5, so a burst of clients connecting at once
/// overflows it and their connections stall for a second. Listening again on the same socket
/// widens the backlog; the socket is the one bound to our port that accepts connections.
void widenBacklog(int port) {
    for (int fd = 0; fd < 1024; ++fd) {
        sockaddr_in a{};
        socklen_t len = sizeof a;
        int accepting = 0;
        socklen_t alen = sizeof accepting;
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0 || a.sin_family != AF_INET ||
            ntohs(a.sin_port) != port)
            continue;
        if (getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &accepting, &alen) == 0 && accepting) listen(fd, SOMAXCONN);
    }
}

} // namespace

int main(int argc, char** argv) {
    auto opt = parse(argc, argv);
    if (!opt) {
        std::cerr << kUsage;
        return 2;
    }
    // Signals go to one thread that stops the server; the others never see them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    std::unique_ptr<RecordStore> store;
    try {
        store = std::make_unique<RecordStore>(opt->db);
    } catch (const std::exception& e) {
        std::cerr << "freewheel-services: " << e.what() << "\n";
        return 1;
    }

    httplib::Server server;
    server.new_task_queue = [] { return new httplib::ThreadPool(64); };
    // Answers go out as soon as they are written, not after the peer's delayed acknowledgement.
    server.set_tcp_nodelay(true);
    const Options o = *opt;

    // Faults that replace the answer; false: answer normally.
    auto injected = [o](httplib::Response& res) {
        if (o.fault == "hang") std::this_thread::sleep_for(std::chrono::duration<double>(o.hangSeconds));
        if (o.fault == "status500") return reply(res, 500, "{\"error\":\"injected\"}"), true;
        if (o.fault == "notjson") return reply(res, 200, "<html>busy</html>", "text/html"), true;
        return false;
    };

    server.Get("/nidCard", [o, injected](const httplib::Request& req, httplib::Response& res) {
        if (req.get_header_value("Authorization") != "APPCODE " + o.appcode)
            return reply(res, 401, "{\"error\":\"bad access code\"}");
        if (injected(res)) return;
        const std::string id = req.get_param_value("idCard");
        const std::string name = req.get_param_value("name");
        nlohmann::json answer;
        const auto birth = birthDateOf(id);
        if (!birth) answer = {{"status", "02"}, {"msg", "身份证号码有误"}};
        else if (name.empty()) answer = {{"status", "03"}, {"msg", "姓名不能为空"}};
        else {
            char date[16];
            std::snprintf(date, sizeof date, "%04d-%02d-%02d", birth->year, birth->month, birth->day);
            answer = {{"status", "01"}, {"msg", "实名认证通过"}, {"name", name}, {"birthday", date}};
        }
        if (o.fault == "nostatus") answer.erase("status");
        if (o.fault == "nobirthday") answer.erase("birthday");
        reply(res, 200, answer.dump());
    });

    server.Post("/verified/output.php", [&store, injected](const httplib::Request& req, httplib::Response& res) {
        if (injected(res)) return;
        auto m = members(req.body, {"game_id", "id_card"});
        if (!m) return reply(res, 400, "{\"error\":\"expected {\\\"game_id\\\",\\\"id_card\\\"}\"}");
        try {
            auto data = store->read((*m)[0], (*m)[1]);
            if (!data) return reply(res, 200, "null");
            nlohmann::ordered_json record = {{"PlayerGameId", (*m)[0]}, {"PlayerIdCard", (*m)[1]}, {"PlayerData", *data}};
            reply(res, 200, record.dump());
        } catch (const std::exception&) {
            reply(res, 500, "{\"error\":\"store\"}");
        }
    });

    server.Post("/verified/input.php", [&store, injected](const httplib::Request& req, httplib::Response& res) {
        if (injected(res)) return;
        auto m = members(req.body, {"game_id", "id_card", "data"});
        if (!m) return reply(res, 400, "{\"error\":\"expected {\\\"game_id\\\",\\\"id_card\\\",\\\"data\\\"}\"}");
        try {
            store->write((*m)[0], (*m)[1], (*m)[2]);
            reply(res, 200, "{\"status\":\"ok\"}");
        } catch (const std::exception&) {
            reply(res, 500, "{\"error\":\"store\"}");
        }
    });

    int port = o.port;
    if (port == 0) port = server.bind_to_any_port("127.0.0.1");
    else if (!server.bind_to_port("127.0.0.1", port)) port = -1;
    if (port <= 0) {
        std::cerr << "freewheel-services: cannot listen on 127.0.0.1:" << o.port << "\n";
        return 1;
    }
    widenBacklog(port);
    std::atomic<bool> signalled{false};
    std::thread stopper([&server, &signalled, stopSignals] {
        int sig = 0;
        sigwait(&stopSignals, &sig);
        signalled = true;
        server.stop();
    });
    std::cout << "listening on http://127.0.0.1:" << port << std::endl;
    const bool listened = server.listen_after_bind();
    if (!signalled) {
        // The server failed on its own; the stopper waits for a signal that will not come.
        stopper.detach();
        std::cerr << "freewheel-services: the server stopped unexpectedly\n";
        return 1;
    }
    stopper.join();
    return listened ? 0 : 1;
}
