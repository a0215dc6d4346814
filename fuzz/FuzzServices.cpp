// The services' request handling as a client on loopback reaches it: the input is every byte of
// one connection (request lines, heads and bodies, any number of requests, whole or cut short),
// sent and then closed for writing. Any outcome but answers and a closed connection is a finding
// (a crash, a sanitizer report, a leak, a connection held past libFuzzer's time limit).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "tools/services/HttpService.h"
#include "tools/services/SqliteStore.h"

namespace {

// One server for the whole run, as the program serves every client; the access code is "fuzz".
class Server {
  public:
    Server()
        : file_(std::filesystem::temp_directory_path() /
                ("freewheel-fuzz-services-" + std::to_string(::getpid()) + ".db")),
          store_(file_.string()), service_(store_, "fuzz", {}), port_(service_.bind(0)),
          thread_([this] { service_.run(); }) {
        while (!service_.running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    int port() const { return port_; }

  private:
    std::filesystem::path file_;
    services::SqliteStore store_;
    services::HttpService service_;
    int port_;
    std::thread thread_;
};

Server& server() {
    static Server* s = new Server(); // lives as long as the process: its threads serve to the end
    return *s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const int port = server().port();
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return 0;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    // Past these the server is holding the connection for longer than any of its bounds allow.
    timeval tv{20, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
        for (std::size_t sent = 0; sent < size;) {
            const ssize_t n = send(fd, data + sent, size - sent, MSG_NOSIGNAL);
            if (n <= 0) break;
            sent += static_cast<std::size_t>(n);
        }
        shutdown(fd, SHUT_WR);
        char buf[4096];
        while (recv(fd, buf, sizeof buf, 0) > 0) {
        }
    }
    close(fd);
    return 0;
}
