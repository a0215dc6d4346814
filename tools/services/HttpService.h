#pragma once
// The two web services on one HTTP server on loopback: the identity check and the play records.
#include <string>

#include <httplib.h>

#include "tools/services/RecordStore.h"

namespace services {

/// Answers replaced for tests: "hang" (answer hangSeconds late), "status500", "notjson",
/// "nostatus", "nobirthday"; "slowstart" (the program waits 0.3 s between its line and serving);
/// empty: none.
struct Fault {
    std::string kind;
    double hangSeconds = 0;
};

/// Bounds on what a client may send or hold.
inline constexpr std::size_t kMaxBody = 64 * 1024;  // larger bodies get 413 before they are read
inline constexpr int kIdleSeconds = 5;              // a silent connection is closed after this

class HttpService {
public:
    HttpService(RecordStore& store, std::string appcode, Fault fault);

    /// Listens on 127.0.0.1:port (0: a free port) and returns the port; throws
    /// std::runtime_error with the reason when the port is taken or cannot be had.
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
    httplib::Server server_;
};

} // namespace services
