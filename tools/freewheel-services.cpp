// freewheel-services: the local stand-ins for the two web services of the compliance system,
// the identity-card check and the play-record store, in one small program.
//
//   freewheel-services [--port N] [--db FILE|postgresql://…] [--pool N] [--queue N]
//                      [--appcode CODE] [--fault KIND]
//
// GET  /nidCard?idCard=…&name=…        needs "Authorization: APPCODE <code>" (401 otherwise);
//                                      answers {"status":"01","birthday":"YYYY-MM-DD",…} for a
//                                      valid number and a non-empty name, another status else.
// POST /verified/output.php            {"game_id","id_card"} -> the record, or "null"
// POST /verified/input.php             {"game_id","id_card","data"} -> stores the record
//
// Records live in SQLite (WAL) or on a PostgreSQL server that many instances share; a write is
// answered only once it is committed, so a kill after the answer loses nothing. Nothing a client
// sends is ever printed.
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <pthread.h>
#include <string>
#include <system_error>
#include <thread>

#include "tools/services/HttpService.h"
#include "tools/services/PostgresStore.h"
#include "tools/services/SqliteStore.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage =
    "usage: freewheel-services [--port N] [--db FILE|postgresql://...] [--pool N] [--queue N]\n"
    "                          [--appcode CODE] [--fault KIND]\n"
    "  --port N        port on 127.0.0.1 (default 8082; 0: a free port)\n"
    "  --db FILE       SQLite file of the play records\n"
    "                  (default $XDG_DATA_HOME/freewheel/services.db)\n"
    "  --db postgresql://USER@HOST:PORT/DATABASE\n"
    "                  the records on a PostgreSQL server, shared by any number of instances\n"
    "  --pool N        PostgreSQL connections of this instance (default 8)\n"
    "  --queue N       requests that may wait for one of them; more get 503 at once (default 64)\n"
    "  --appcode CODE  the access code the identity check asks for\n"
    "  --fault KIND    hang=SECONDS | status500 | notjson | nostatus | nobirthday | slowstart\n"
    "                  | birthday=YYYY-MM-DD (every check answers that birthday)\n";

/// Requests to PostgreSQL end with 503 after this (waiting for a connection included), well
/// before the game's own time-out.
constexpr std::chrono::milliseconds kRequestTimeout{2000};

struct Options {
    int port = 8082;
    std::string db; // empty: the default file
    services::PoolSettings pool;
    std::string appcode = "d83b0e7a61c4f9250ab7e3c1d06f8b42";
    services::Fault fault;
};

std::optional<int> number(const std::string& v, long low, long high) {
    char* end = nullptr;
    const long n = std::strtol(v.c_str(), &end, 10);
    if (v.empty() || *end || n < low || n > high) return std::nullopt;
    return static_cast<int>(n);
}

std::optional<Options> parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (i + 1 >= argc) return std::nullopt;
        std::string v = argv[++i];
        if (a == "--port") {
            auto p = number(v, 0, 65535);
            if (!p) return std::nullopt;
            o.port = *p;
        } else if (a == "--pool" || a == "--queue") {
            auto n = number(v, a == "--pool" ? 1 : 0, 10000);
            if (!n) return std::nullopt;
            (a == "--pool" ? o.pool.connections : o.pool.queue) = *n;
        } else if (a == "--db" && !v.empty())
            o.db = v;
        else if (a == "--appcode")
            o.appcode = v;
        else if (a == "--fault") {
            o.fault.kind = v;
            if (v.starts_with("hang=")) {
                char* end = nullptr;
                o.fault.hangSeconds = std::strtod(v.c_str() + 5, &end);
                if (*end || !(o.fault.hangSeconds >= 0)) return std::nullopt;
                o.fault.kind = "hang";
            } else if (v.starts_with("birthday=")) {
                o.fault.birthday = v.substr(9);
                o.fault.kind = "birthday";
            } else if (v != "status500" && v != "notjson" && v != "nostatus" && v != "nobirthday" &&
                       v != "slowstart") {
                return std::nullopt;
            }
        } else
            return std::nullopt;
    }
    return o;
}

/// $XDG_DATA_HOME/freewheel/services.db (~/.local/share when unset), its folders created.
fs::path defaultDatabase() {
    fs::path base;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && fs::path(xdg).is_absolute())
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = fs::path(home) / ".local" / "share";
    else
        throw std::runtime_error("no --db given and neither XDG_DATA_HOME nor HOME is set");
    fs::create_directories(base / "freewheel");
    return base / "freewheel" / "services.db";
}

std::unique_ptr<services::RecordStore> openStore(const Options& o) {
    if (services::isPostgresUrl(o.db))
        return std::make_unique<services::PostgresStore>(o.db, o.pool, kRequestTimeout);
    return std::make_unique<services::SqliteStore>(o.db.empty() ? defaultDatabase().string() : o.db);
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

    std::unique_ptr<services::RecordStore> store;
    std::optional<services::HttpService> service;
    int port = 0;
    try {
        store = openStore(*opt);
        service.emplace(*store, opt->appcode, opt->fault);
        port = service->bind(opt->port);
    } catch (const std::exception& e) {
        std::cerr << "freewheel-services: " << e.what() << "\n";
        return 1;
    }
    std::atomic<bool> signalled{false};
    std::atomic<bool> finished{false};
    std::thread stopper;
    try {
        stopper = std::thread([&service, &signalled, &finished, stopSignals] {
            int sig = 0;
            sigwait(&stopSignals, &sig);
            signalled = true;
            // A stop asked for before the server has begun to accept finds nothing to stop and
            // is lost (the server would then serve for ever): wait until it runs.
            while (!finished && !service->running())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            if (!finished) service->stop();
        });
    } catch (const std::system_error& e) {
        std::cerr << "freewheel-services: cannot start: " << e.what() << "\n";
        return 1;
    }
    // Only now, with every thread it serves with started, can it serve.
    std::cout << "listening on http://127.0.0.1:" << port << std::endl;
    if (opt->fault.kind == "slowstart") std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const bool served = service->run();
    finished = true;
    if (!signalled) {
        // The server failed on its own; the stopper waits for a signal that will not come.
        stopper.detach();
        std::cerr << "freewheel-services: the server stopped unexpectedly\n";
        return 1;
    }
    stopper.join();
    return served ? 0 : 1;
}
