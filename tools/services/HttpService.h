#pragma once
// The two web services on one HTTP server on loopback: the identity check and the play records.
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include <httplib.h>

#include "tools/services/RecordStore.h"

namespace services {

/// Answers replaced for tests: "hang" (answer hangSeconds late), "status500", "notjson",
/// "nostatus", "nobirthday", "birthday" (every passed check answers `birthday`); "slowstart" (the program
/// waits 0.3 s between its line and serving); empty: none.
struct Fault {
    std::string kind;
    double hangSeconds = 0;
    std::string birthday;
};

/// Bounds on what a client may send or hold.
inline constexpr std::size_t kMaxBody = 64 * 1024; // larger bodies get 413 before they are read
inline constexpr std::size_t kMaxHead = 32 * 1024; // a longer request line and headers: closed
inline constexpr int kIdleSeconds = 5;             // no byte for this long ends a connection
inline constexpr int kKeptAliveSeconds = 2; // a kept-alive connection waits this long for its next request
inline constexpr int kRequestSeconds = 5;   // a request's head and body, from its first byte
inline constexpr int kWorkers = 256;        // connections served at once
inline constexpr int kConnectionsPerClient = 64; // open connections one address may hold; more get 503

class WorkerPool;

/// The library's server with its connections kept within the bounds above.
class BoundedServer : public httplib::Server {
  private:
    bool process_and_close_socket(socket_t sock) override;
    /// Counts a connection of the address; false (nothing counted) when it has its share.
    bool admit(const std::string& address);
    void release(const std::string& address);

    std::mutex mutex_;
    std::map<std::string, int> open_; // per address
};

class HttpService {
  public:
    HttpService(RecordStore& store, std::string appcode, Fault fault);

    ~HttpService();

    /// Listens on 127.0.0.1:port (0: a free port) and starts the worker threads; returns the
    /// port. Throws std::runtime_error with the reason when the port is taken or cannot be had,
    /// or the threads cannot be started: once it returns, the service can serve.
    int bind(int port);
    /// Serves until stop(); false when the server failed.
    bool run();
    /// True once run() accepts connections, until it ends.
    bool running() const;
    /// Ends run(); only once it runs (a stop before that is not remembered).
    void stop();

  private:
    void routes();
    /// True when the fault replaced the answer.
    bool injected(httplib::Response& res) const;

    RecordStore& store_;
    const std::string appcode_;
    const Fault fault_;
    BoundedServer server_;
    std::shared_ptr<WorkerPool> workers_;
};

} // namespace services
