// freewheel-load: drives freewheel-services the way many players would, and reports how it held.
//
//   freewheel-load --url http://127.0.0.1:N [--clients 50] [--rate 1000] [--seconds 10]
//                  [--appcode CODE]
//   freewheel-load --scale-out [--instances 4] [--clients 64] [--rate 2000] [--seconds 60]
//
// Each client keeps one connection and sends its share of the rate, evenly paced. Against --url:
// identity checks, record reads and record writes in turn; one JSON line with the requests,
// errors (no answer or an unexpected status), the achieved rate and latency percentiles in
// milliseconds; exits 1 when any request failed.
//
// --scale-out starts everything itself: one SQLite instance, then a PostgreSQL server in a
// temporary folder with --instances instances on it, each run driven with record writes and
// reads for --seconds. In the PostgreSQL run one instance is killed (SIGKILL) a third of the way
// in, its clients going on to the next instance as a load balancer would send them, and the
// database is crashed and started again two thirds of the way in. Afterwards every answered write
// must be in the database and every remaining instance must answer again, unrestarted. One JSON
// line per run; exits 1 when a write was lost or an instance does not serve again.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <mutex>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <httplib.h>
#include <libpq-fe.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include "tools/support/TempPostgres.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Options {
    std::string host = "127.0.0.1";
    int port = 0;
    bool scaleOut = false;
    int instances = 4;
    int clients = 50;
    double rate = 1000;
    double seconds = 10;
    std::string appcode = "d83b0e7a61c4f9250ab7e3c1d06f8b42";
};

bool parse(int argc, char** argv, Options& o) {
    bool clientsGiven = false, rateGiven = false, secondsGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--scale-out") {
            o.scaleOut = true;
            continue;
        }
        if (i + 1 >= argc) return false;
        const std::string v = argv[++i];
        if (a == "--url") {
            if (std::sscanf(v.c_str(), "http://127.0.0.1:%d", &o.port) != 1) return false;
        } else if (a == "--clients")
            o.clients = std::atoi(v.c_str()), clientsGiven = true;
        else if (a == "--rate")
            o.rate = std::atof(v.c_str()), rateGiven = true;
        else if (a == "--seconds")
            o.seconds = std::atof(v.c_str()), secondsGiven = true;
        else if (a == "--instances")
            o.instances = std::atoi(v.c_str());
        else if (a == "--appcode")
            o.appcode = v;
        else
            return false;
    }
    if (o.scaleOut) {
        if (!clientsGiven) o.clients = 64;
        if (!rateGiven) o.rate = 2000;
        if (!secondsGiven) o.seconds = 60;
    }
    return (o.scaleOut != (o.port > 0)) && o.instances > 1 && o.clients > 0 && o.rate > 0 && o.seconds > 0;
}

// Nearest-rank percentile for p from 0 to 1; it sorts the caller's vector in place and gives 0 for
// an empty one. With 200 samples and p = 0.99, 0.99 * 199 + 0.5 = 197.51, so index 197 is taken.
double percentile(std::vector<double>& v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5))];
}

/// What a run's clients saw.
struct Tally {
    std::mutex mutex;
    long requests = 0;
    double steadySeconds = 1e9;         // the time before the first fault
    std::vector<double> latencies;      // milliseconds
    std::vector<double> steady;         // those answered before the first fault
    std::map<std::string, long> errors; // by status ("none": no answer)
    std::map<int, long> errorsBySecond; // seconds since the start
    std::vector<long> acknowledged;     // per client: the last total a write was answered for

    nlohmann::json report(const Options& o) {
        long failed = 0;
        for (const auto& [status, n] : errors)
            failed += n;
        nlohmann::json bySecond = nlohmann::json::object();
        for (const auto& [s, n] : errorsBySecond)
            bySecond[std::to_string(s)] = n;
        return {{"clients", o.clients},
                {"seconds", o.seconds},
                {"requests", requests},
                {"errors", failed},
                {"errorsByStatus", errors},
                {"errorsBySecond", bySecond},
                {"ratePerSecond", static_cast<double>(requests) / o.seconds},
                {"latencyMedianMs", percentile(latencies, 0.5)},
                {"latencyP99Ms", percentile(latencies, 0.99)},
                {"latencyMaxMs", percentile(latencies, 1.0)},
                {"steadyLatencyMedianMs", percentile(steady, 0.5)},
                {"steadyLatencyP99Ms", percentile(steady, 0.99)}};
    }
};

/// Paces `clients` threads to the rate for the given time; `request(client, n, http)` sends the
/// client's n-th request and returns its result. A client whose instance does not answer at all
/// moves on to the next port, as a load balancer stops sending to an instance that is gone.
template <class Request>
void drive(const Options& o, const std::vector<int>& ports, Tally& tally, Request request) {
    const auto interval = std::chrono::duration<double>(o.clients / o.rate);
    const auto start = Clock::now() + std::chrono::milliseconds(100);
    const auto end = start + std::chrono::duration<double>(o.seconds);
    tally.acknowledged.assign(static_cast<std::size_t>(o.clients), 0);
    std::vector<std::thread> clients;
    for (int c = 0; c < o.clients; ++c)
        clients.emplace_back([&, c] {
            std::size_t at = static_cast<std::size_t>(c) % ports.size();
            auto connect = [&] {
                auto http = std::make_unique<httplib::Client>(o.host, ports[at]);
                http->set_keep_alive(true);
                http->set_tcp_nodelay(true);
                http->set_connection_timeout(5);
                http->set_read_timeout(5);
                return http;
            };
            auto http = connect();
            std::vector<double> mine, steady;
            std::map<std::string, long> errors;
            std::map<int, long> bySecond;
            // Clients start spread over one interval so that the load is even, not in bursts.
            auto next = start + interval * (static_cast<double>(c) / o.clients);
            for (long n = 0;; ++n) {
                std::this_thread::sleep_until(next);
                if (Clock::now() >= end) break;
                const auto t0 = Clock::now();
                const httplib::Result r = request(c, n, *http);
                const auto t1 = Clock::now();
                mine.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
                if (std::chrono::duration<double>(t1 - start).count() < tally.steadySeconds)
                    steady.push_back(mine.back());
                if (!r || r->status != 200) {
                    ++errors[r ? std::to_string(r->status) : "none"];
                    ++bySecond[static_cast<int>(std::chrono::duration<double>(t1 - start).count())];
                }
                if (!r && r.error() == httplib::Error::Connection) {
                    at = (at + 1) % ports.size();
                    http = connect();
                }
                next += std::chrono::duration_cast<Clock::duration>(interval);
            }
            std::lock_guard lock(tally.mutex);
            tally.requests += static_cast<long>(mine.size());
            tally.latencies.insert(tally.latencies.end(), mine.begin(), mine.end());
            tally.steady.insert(tally.steady.end(), steady.begin(), steady.end());
            for (const auto& [k, v] : errors)
                tally.errors[k] += v;
            for (const auto& [k, v] : bySecond)
                tally.errorsBySecond[k] += v;
        });
    for (auto& t : clients)
        t.join();
}

// ---- against one running instance -------------------------------------------------------

int runAgainstUrl(const Options& o) {
    Tally tally;
    const httplib::Headers auth = {{"Authorization", "APPCODE " + o.appcode}};
    drive(o, {o.port}, tally, [&](int c, long n, httplib::Client& http) -> httplib::Result {
        const std::string id = "load-" + std::to_string(c);
        switch (n % 3) {
        case 0:
            return http.Get("/nidCard?idCard=110101199001019992&name=load", auth);
        case 1:
            return http.Post("/verified/output.php", R"({"game_id":"load","id_card":")" + id + "\"}",
                             "application/x-www-form-urlencoded");
        default:
            return http.Post("/verified/input.php",
                             R"({"game_id":"load","id_card":")" + id + R"(","data":"2026/3/3,)" +
                                 std::to_string(n) + "\"}",
                             "application/x-www-form-urlencoded");
        }
    });
    auto report = tally.report(o);
    std::cout << report.dump() << "\n";
    return report["errors"] == 0 ? 0 : 1;
}

// ---- the scale-out run ------------------------------------------------------------------

/// freewheel-services beside this program on a free port; killed when it goes.
class Instance {
  public:
    explicit Instance(const std::string& db) {
        const fs::path binary = fs::read_symlink("/proc/self/exe").parent_path() / "freewheel-services";
        int out[2];
        if (pipe(out) != 0) throw std::runtime_error("pipe");
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], 1);
            close(out[0]);
            close(out[1]);
            execl(binary.c_str(), binary.c_str(), "--port", "0", "--db", db.c_str(),
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        close(out[1]);
        FILE* f = fdopen(out[0], "r");
        char line[256] = {};
        const bool got = fgets(line, sizeof line, f) != nullptr;
        fclose(f);
        if (!got || std::sscanf(line, "listening on http://127.0.0.1:%d", &port_) != 1)
            throw std::runtime_error("freewheel-services did not start on " + db);
    }
    ~Instance() { stop(SIGTERM); }
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;
    void stop(int signal) {
        if (pid_ <= 0) return;
        kill(pid_, signal);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    int port() const { return port_; }

  private:
    pid_t pid_ = -1;
    int port_ = 0;
};

/// Record writes and reads in turn, each client on its own record with a growing total.
void writesAndReads(const Options& o, const std::vector<int>& ports, Tally& tally, const std::string& game) {
    drive(o, ports, tally, [&](int c, long n, httplib::Client& http) -> httplib::Result {
        const std::string key =
            R"({"game_id":")" + game + R"(","id_card":"client-)" + std::to_string(c) + "\"";
        if (n % 2) return http.Post("/verified/output.php", key + "}", "application/x-www-form-urlencoded");
        auto r = http.Post("/verified/input.php", key + R"(,"data":"2026/3/3,)" + std::to_string(n) + "\"}",
                           "application/x-www-form-urlencoded");
        if (r && r->status == 200) {
            std::lock_guard lock(tally.mutex);
            tally.acknowledged[static_cast<std::size_t>(c)] = n;
        }
        return r;
    });
}

/// Answered writes whose total is not in the stored records (by client number).
long lostWrites(const Tally& tally, const std::map<int, double>& stored) {
    long lost = 0;
    for (std::size_t c = 0; c < tally.acknowledged.size(); ++c) {
        const long acked = tally.acknowledged[c];
        auto it = stored.find(static_cast<int>(c));
        if (acked > 0 && (it == stored.end() || it->second < static_cast<double>(acked))) ++lost;
    }
    return lost;
}

std::map<int, double> storedInPostgres(const std::string& url, const std::string& game) {
    std::map<int, double> out;
    PGconn* c = PQconnectdb(url.c_str());
    const char* params[] = {game.c_str()};
    PGresult* r = PQexecParams(c, "SELECT id_card, seconds FROM play_records WHERE game_id = $1", 1, nullptr,
                               params, nullptr, nullptr, 0);
    for (int i = 0; PQresultStatus(r) == PGRES_TUPLES_OK && i < PQntuples(r); ++i)
        out[std::atoi(PQgetvalue(r, i, 0) + 7)] = std::atof(PQgetvalue(r, i, 1));
    PQclear(r);
    PQfinish(c);
    return out;
}

std::map<int, double> storedInSqlite(const fs::path& file, const std::string& game) {
    std::map<int, double> out;
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT id_card, seconds FROM play_records WHERE game_id = ?1", -1, &s, nullptr);
    sqlite3_bind_text(s, 1, game.c_str(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(s) == SQLITE_ROW)
        out[std::atoi(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)) + 7)] =
            sqlite3_column_double(s, 1);
    sqlite3_finalize(s);
    sqlite3_close(db);
    return out;
}

/// True when every one of 20 reads at each port is answered.
bool serving(const std::vector<int>& ports) {
    for (int port : ports) {
        httplib::Client http("127.0.0.1", port);
        http.set_read_timeout(5);
        for (int i = 0; i < 20; ++i) {
            auto r = http.Post("/verified/output.php", R"({"game_id":"check","id_card":"x"})", "text/plain");
            if (!r || r->status != 200) return false;
        }
    }
    return true;
}

int runScaleOut(const Options& o) {
    std::signal(SIGPIPE, SIG_IGN);
    bool sound = true;

    // One SQLite instance.
    std::string t = (fs::temp_directory_path() / "freewheel-load-XXXXXX").string();
    if (!mkdtemp(t.data())) throw std::runtime_error("cannot create a temporary folder");
    const fs::path dir = t;
    {
        Instance sqlite((dir / "records.db").string());
        Tally tally;
        writesAndReads(o, {sqlite.port()}, tally, "load");
        sqlite.stop(SIGTERM);
        auto report = tally.report(o);
        report["run"] = "sqlite, 1 instance";
        report["lostWrites"] = lostWrites(tally, storedInSqlite(dir / "records.db", "load"));
        sound = sound && report["lostWrites"] == 0;
        std::cout << report.dump() << std::endl;
    }
    fs::remove_all(dir);

    // The instances on one PostgreSQL server, with an instance killed and the database crashed.
    services::TempPostgres server;
    const std::string db = server.createDatabase("load");
    std::vector<std::unique_ptr<Instance>> instances;
    std::vector<int> ports;
    for (int i = 0; i < o.instances; ++i) {
        instances.push_back(std::make_unique<Instance>(db));
        ports.push_back(instances.back()->port());
    }
    Tally tally;
    tally.steadySeconds = o.seconds / 3;
    std::thread load([&] { writesAndReads(o, ports, tally, "load"); });
    // The faults come from this thread: the server started again goes with the thread that started it.
    const auto start = Clock::now() + std::chrono::milliseconds(100);
    std::this_thread::sleep_until(start + std::chrono::duration<double>(o.seconds / 3));
    instances[0]->stop(SIGKILL);
    std::this_thread::sleep_until(start + std::chrono::duration<double>(o.seconds * 2 / 3));
    const auto down = Clock::now();
    server.stop(true);
    server.start();
    const double downSeconds = std::chrono::duration<double>(Clock::now() - down).count();
    load.join();
    const std::vector<int> remaining(ports.begin() + 1, ports.end());
    auto report = tally.report(o);
    report["run"] = "postgresql, " + std::to_string(o.instances) + " instances";
    report["killedAtSecond"] = o.seconds / 3;
    report["databaseCrashedAtSecond"] = o.seconds * 2 / 3;
    report["databaseDownSeconds"] = downSeconds;
    report["lostWrites"] = lostWrites(tally, storedInPostgres(db, "load"));
    report["remainingInstancesServe"] = serving(remaining);
    sound = sound && report["lostWrites"] == 0 && report["remainingInstancesServe"] == true;
    std::cout << report.dump() << std::endl;
    return sound ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) {
        std::cerr
            << "usage: freewheel-load --url http://127.0.0.1:N [--clients 50] [--rate 1000] [--seconds 10] "
               "[--appcode CODE]\n"
               "       freewheel-load --scale-out [--instances 4] [--clients 64] [--rate 2000] [--seconds "
               "60]\n";
        return 2;
    }
    try {
        return o.scaleOut ? runScaleOut(o) : runAgainstUrl(o);
    } catch (const std::exception& e) {
        std::cerr << "freewheel-load: " << e.what() << "\n";
        return 1;
    }
}
