// freewheel-load: drives freewheel-services the way many players would, and reports how it held.
//
//   freewheel-load --url http://127.0.0.1:N [--clients 50] [--rate 1000] [--seconds 10]
//                  [--appcode CODE]
//
// Each client keeps one connection and sends its share of the rate, evenly paced: identity
// checks, record reads and record writes in turn. Prints one JSON line: requests, errors (no
// answer or an unexpected status), the achieved rate and latency percentiles in milliseconds.
// Exits 1 when any request failed.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>
#include <nlohmann/json.hpp>

namespace {

// Port 0 means that no --url was given, and parse refuses it. The rate is the total for all
// clients together, not for each one.
struct Options {
    std::string host = "127.0.0.1";
    int port = 0;
    int clients = 50;
    double rate = 1000;
    double seconds = 10;
    std::string appcode = "d83b0e7a61c4f9250ab7e3c1d06f8b42";
};

// Arguments are read in flag and value pairs. On false, o may already hold some of the values, so
// the caller must not use it.
bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i], v = argv[i + 1];
        if (a == "--url") {
            if (std::sscanf(v.c_str(), "http://127.0.0.1:%d", &o.port) != 1) return false;
        } else if (a == "--clients") o.clients = std::atoi(v.c_str());
        else if (a == "--rate") o.rate = std::atof(v.c_str());
        else if (a == "--seconds") o.seconds = std::atof(v.c_str());
        else if (a == "--appcode") o.appcode = v;
        else return false;
    }
    // With the program name counted, complete pairs make argc odd, so a trailing flag without a
    // value is refused here. Text that atoi or atof cannot read becomes 0 and fails the same
    // checks.
    return argc % 2 == 1 && o.port > 0 && o.clients > 0 && o.rate > 0 && o.seconds > 0;
}

// Nearest-rank percentile for p from 0 to 1; it sorts the caller's vector in place and gives 0 for
// an empty one. With 200 samples and p = 0.99, 0.99 * 199 + 0.5 = 197.51, so index 197 is taken.
double percentile(std::vector<double>& v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5))];
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) {
        std::cerr << "usage: freewheel-load --url http://127.0.0.1:N [--clients 50] [--rate 1000] [--seconds 10] "
                     "[--appcode CODE]\n";
        return 2;
    }
    using Clock = std::chrono::steady_clock;
    // Seconds between two sends of one client: 50 clients at 1000 per second give 0.05, so each
    // sends 20 per second.
    const auto interval = std::chrono::duration<double>(o.clients / o.rate);
    // The 100 ms lead lets threads start before the first slots fall due.
    const auto start = Clock::now() + std::chrono::milliseconds(100);
    const auto end = start + std::chrono::duration<double>(o.seconds);
    std::atomic<long> requests{0}, errors{0};
    std::mutex latencyMutex;
    std::vector<double> latencies;
    std::vector<std::thread> clients;
    for (int c = 0; c < o.clients; ++c)
        clients.emplace_back([&, c] {
            httplib::Client http(o.host, o.port);
            http.set_keep_alive(true);
            http.set_tcp_nodelay(true);
            http.set_connection_timeout(5);
            http.set_read_timeout(5);
            const httplib::Headers auth = {{"Authorization", "APPCODE " + o.appcode}};
            // Each client has its own id, so it reads and overwrites only its own record.
            const std::string id = "load-" + std::to_string(c);
            std::vector<double> mine;
            // Clients start spread over one interval so that the load is even, not in bursts.
            auto next = start + interval * (static_cast<double>(c) / o.clients);
            for (long n = 0;; ++n) {
                std::this_thread::sleep_until(next);
                // Checked after the sleep, so no request starts past the end, while one already
                // sent is still waited for and counted.
                if (Clock::now() >= end) break;
                const auto t0 = Clock::now();
                auto send = [&]() -> httplib::Result {
                    switch (n % 3) {
                    // This number passes the service's check: its weighted digit sum is 230, 230 %
                    // 11 is 10, and entry 10 of the check table is '2', its last character.
                    case 0: return http.Get("/nidCard?idCard=110101199001019992&name=load", auth);
                    case 1:
                        return http.Post("/verified/output.php", R"({"game_id":"load","id_card":")" + id + "\"}",
                                         "application/x-www-form-urlencoded");
                    default:
                        return http.Post("/verified/input.php",
                                         R"({"game_id":"load","id_card":")" + id + R"(","data":"2026/3/3,)" +
                                             std::to_string(n) + "\"}",
                                         "application/x-www-form-urlencoded");
                    }
                };
                const httplib::Result r = send();
                mine.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
                ++requests;
                // A result without a response must be tested before its status is read. The body
                // is not examined.
                if (!r || r->status != 200) ++errors;
                // The next slot follows from the previous one, not from the current time, so after
                // a slow answer the client sends without pause until it has caught up.
                next += std::chrono::duration_cast<Clock::duration>(interval);
            }
            // Samples are merged once per client, which keeps lock waits out of the timed loop.
            std::lock_guard lock(latencyMutex);
            latencies.insert(latencies.end(), mine.begin(), mine.end());
        });
    // Once all threads are joined, latencies can be read and sorted without the mutex.
    for (auto& t : clients) t.join();
    nlohmann::json report = {{"clients", o.clients},
                             {"seconds", o.seconds},
                             {"requests", requests.load()},
                             {"errors", errors.load()},
                             {"ratePerSecond", static_cast<double>(requests.load()) / o.seconds},
                             {"latencyMedianMs", percentile(latencies, 0.5)},
                             {"latencyP99Ms", percentile(latencies, 0.99)},
                             {"latencyMaxMs", percentile(latencies, 1.0)}};
    std::cout << report.dump() << "\n";
    return errors.load() == 0 ? 0 : 1;
}
