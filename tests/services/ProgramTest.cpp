// The services program as a program: what it refuses to read, how long it holds a silent
// connection, a port already in use, where its records go by default, and files of earlier versions.
#include <arpa/inet.h>
#include <atomic>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/time.h>

#include <nlohmann/json.hpp>

#include "services/Backends.h"

using namespace compliancetest;

namespace {

/// A raw connection to the program, for what a well-behaved client would never send.
class RawConnection {
  public:
    /// From `from` (another loopback address stands for another client).
    explicit RawConnection(int port, const char* from = nullptr) : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
        if (from) {
            sockaddr_in src{};
            src.sin_family = AF_INET;
            inet_pton(AF_INET, from, &src.sin_addr);
            EXPECT_EQ(bind(fd_, reinterpret_cast<sockaddr*>(&src), sizeof src), 0);
        }
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(static_cast<uint16_t>(port));
        EXPECT_EQ(connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        // A guard against a hang only: the server's own limits are far shorter.
        timeval tv{30, 0};
        setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    }
    ~RawConnection() { close(fd_); }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    void send(const std::string& bytes) { ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL); }
    /// Sends `piece` again and again until the server refuses more or `most` bytes went; the
    /// bytes that went.
    std::size_t sendUntilRefused(const std::string& piece, std::size_t most) {
        timeval tv{30, 0}; // a guard against a hang only
        setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
        std::size_t sent = 0;
        while (sent < most) {
            const ssize_t n = ::send(fd_, piece.data(), piece.size(), MSG_NOSIGNAL);
            if (n <= 0) break;
            sent += static_cast<std::size_t>(n);
        }
        return sent;
    }
    /// The status line and headers of the first answer ("" when the server closed first).
    std::string answerHead() {
        std::string got;
        char buf[4096];
        while (got.find("\r\n\r\n") == std::string::npos) {
            const ssize_t n = recv(fd_, buf, sizeof buf, 0);
            if (n <= 0) break;
            got.append(buf, static_cast<std::size_t>(n));
        }
        return got.substr(0, got.find("\r\n\r\n"));
    }
    /// Everything the server sends until it closes the connection ("<open>" appended when it
    /// did not close it within the guard's time).
    std::string untilClosed() {
        std::string got;
        char buf[4096];
        for (;;) {
            const ssize_t n = recv(fd_, buf, sizeof buf, 0);
            if (n == 0) return got;
            if (n < 0) return got + (errno == EAGAIN || errno == EWOULDBLOCK ? "<open>" : "<reset>");
            got.append(buf, static_cast<std::size_t>(n));
        }
    }

  private:
    int fd_;
};

std::string firstLine(const std::string& s) {
    return s.substr(0, s.find("\r\n"));
}

std::string writeRequest(std::size_t bodySize) {
    std::string body = R"({"game_id":"g","id_card":"A","data":"2026/3/3,5"})";
    body.resize(bodySize, ' ');
    return "POST /verified/input.php HTTP/1.1\r\nHost: x\r\nConnection: close\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\n\r\n" + body;
}

/// Runs the program to its end; returns its exit code and what it wrote to stderr and stdout,
/// in that order. `addressSpace`: a limit on its memory (0: none).
std::pair<int, std::string> runToEnd(const std::vector<std::string>& args, rlim_t addressSpace = 0) {
    int err[2];
    EXPECT_EQ(pipe(err), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(err[1], 2);
        dup2(err[1], 1);
        close(err[0]);
        close(err[1]);
        if (addressSpace) {
            const rlimit limit{addressSpace, addressSpace};
            setrlimit(RLIMIT_AS, &limit);
        }
        std::vector<std::string> all{servicesBinary()};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : all)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(err[1]);
    std::string text;
    char buf[512];
    for (ssize_t n; (n = read(err[0], buf, sizeof buf)) > 0;)
        text.append(buf, static_cast<std::size_t>(n));
    close(err[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text};
}

} // namespace

TEST(ServicesProgram, RefusesOversizedBodiesAndHeadersBeforeReadingThem) {
    TempDir dir;
    ServicesProcess services(dir.path / "s.db");
    struct Case {
        const char* what;
        std::string request;
        std::string status; // the answer's status line
        bool closes;        // the answer closes the connection
    };
    const Case cases[] = {
        {"a body of 64 KiB", writeRequest(64 * 1024), "HTTP/1.1 200 OK", true},
        {"a byte more", writeRequest(64 * 1024 + 1), "HTTP/1.1 413 Payload Too Large", true},
        // Only the headers go out: the answer must not wait for 400 MB that never come.
        {"400 MB announced",
         "POST /verified/input.php HTTP/1.1\r\nHost: x\r\nContent-Length: 400000000\r\n\r\n",
         "HTTP/1.1 413 Payload Too Large", true},
        {"a length that is no number",
         "POST /verified/input.php HTTP/1.1\r\nHost: x\r\nContent-Length: -5\r\n\r\n",
         "HTTP/1.1 400 Bad Request", true},
        {"a header line over 8 KiB",
         "GET /nidCard HTTP/1.1\r\nHost: x\r\nX-Long: " + std::string(9000, 'a') + "\r\n\r\n",
         "HTTP/1.1 400 Bad Request", false},
    };
    for (const auto& k : cases) {
        RawConnection c(services.port());
        c.send(k.request);
        const std::string head = c.answerHead();
        EXPECT_EQ(firstLine(head), k.status) << k.what;
        EXPECT_EQ(head.find("Connection: close") != std::string::npos, k.closes) << k.what;
    }
}

// Header lines without end, each within the library's bound for one line: the head as a whole
// is bounded, so the connection is closed long before the client could fill the server's memory
// (it read 5 s of them), and a good request is answered as before.
TEST(ServicesProgram, EndlessHeaderLinesAreCutOff) {
    TempDir dir;
    ServicesProcess services(dir.path / "s.db");
    RawConnection endless(services.port());
    endless.send("GET /nidCard HTTP/1.1\r\nHost: x\r\n");
    const std::size_t sent =
        endless.sendUntilRefused("X-Filler: " + std::string(100, 'a') + "\r\n", 256u << 20);
    EXPECT_LT(sent, 16u << 20) << "the server took header lines without end";
    EXPECT_EQ(endless.untilClosed().find("<open>"), std::string::npos) << "and left the connection open";

    RawConnection good(services.port());
    good.send(writeRequest(100));
    EXPECT_EQ(firstLine(good.answerHead()), "HTTP/1.1 200 OK");
}

TEST(ServicesProgram, ClosesASilentConnection) {
    TempDir dir;
    ServicesProcess services(dir.path / "s.db");
    RawConnection silent(services.port());
    RawConnection halfARequest(services.port());
    halfARequest.send("GET /nidCard HTTP/1.1\r\nHost: x\r\n");
    EXPECT_EQ(silent.untilClosed(), "");
    EXPECT_EQ(halfARequest.untilClosed().find("<open>"), std::string::npos);
}

TEST(ServicesProgram, ASecondInstanceOnAPortInUseFailsAtStart) {
    TempDir dir;
    ServicesProcess first(dir.path / "a.db");
    const auto [code, message] =
        runToEnd({"--port", std::to_string(first.port()), "--db", (dir.path / "b.db").string()});
    EXPECT_EQ(code, 1);
    EXPECT_NE(message.find("127.0.0.1:" + std::to_string(first.port())), std::string::npos) << message;
    EXPECT_NE(message.find("in use"), std::string::npos) << message;
    // The first one still answers every request.
    httplib::Client c("127.0.0.1", first.port());
    for (int i = 0; i < 20; ++i) {
        auto r = c.Post("/verified/output.php", R"({"game_id":"g","id_card":"A"})", "text/plain");
        ASSERT_TRUE(r);
        EXPECT_EQ(r->body, "null");
    }
}

// The line comes before the server accepts: a stop asked for in between must not be lost.
TEST(ServicesProgram, EndsOnSigtermEvenRightAfterItsLine) {
    TempDir dir;
    for (int i = 0; i < 5; ++i) {
        ServicesProcess p(dir.path / "s.db", {"--fault", "slowstart"});
        const std::optional<int> status = p.stopWithin(SIGTERM, 10);
        ASSERT_TRUE(status) << "start " << i << ": still serving 10 s after SIGTERM";
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "start " << i;
    }
}

TEST(ServicesProgram, KeepsItsRecordsInTheUsersDataFolderByDefault) {
    TempDir dir;
    struct Case {
        const char* what;
        std::vector<std::string> env;
        fs::path file;
    };
    const Case cases[] = {
        {"XDG_DATA_HOME",
         {"XDG_DATA_HOME=" + (dir.path / "xdg/deep").string(), "HOME=" + (dir.path / "home").string()},
         dir.path / "xdg/deep/freewheel/services.db"},
        {"no XDG_DATA_HOME",
         {"XDG_DATA_HOME", "HOME=" + (dir.path / "home").string()},
         dir.path / "home/.local/share/freewheel/services.db"},
        {"a relative XDG_DATA_HOME is ignored",
         {"XDG_DATA_HOME=relative", "HOME=" + (dir.path / "home2").string()},
         dir.path / "home2/.local/share/freewheel/services.db"},
    };
    for (const auto& k : cases) {
        {
            ServicesProcess services("", {}, k.env);
            httplib::Client c("127.0.0.1", services.port());
            auto r = c.Post("/verified/input.php", R"({"game_id":"g","id_card":"A","data":"2026/3/3,5"})",
                            "text/plain");
            ASSERT_TRUE(r) << k.what;
            EXPECT_EQ(r->status, 200) << k.what;
        }
        EXPECT_TRUE(fs::exists(k.file)) << k.what;
    }
    const auto [code, message] = runToEnd({"--db", ""});
    EXPECT_EQ(code, 2) << "an empty --db is a usage error";
}

TEST(ServicesProgram, AFileOfAnEarlierVersionKeepsItsRecords) {
    TempDir dir;
    const fs::path file = dir.path / "old.db";
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(
            sqlite3_exec(
                db,
                "CREATE TABLE records (game_id TEXT NOT NULL, id_card TEXT NOT NULL, data TEXT NOT NULL, "
                "PRIMARY KEY (game_id, id_card));"
                "INSERT INTO records VALUES ('g', 'A', '2026/3/3,1800.5'), ('g', 'B', '2026 / 3/3,60'), "
                "('g', 'C', 'garbage')",
                nullptr, nullptr, nullptr),
            SQLITE_OK);
        sqlite3_close(db);
    }
    for (int start = 0; start < 2; ++start) {
        ServicesProcess services(file);
        httplib::Client c("127.0.0.1", services.port());
        auto read = [&](const char* id) {
            return c
                .Post("/verified/output.php", std::string(R"({"game_id":"g","id_card":")") + id + "\"}",
                      "text/plain")
                ->body;
        };
        EXPECT_EQ(read("A"), R"({"PlayerGameId":"g","PlayerIdCard":"A","PlayerData":"2026/3/3,1800.5"})");
        EXPECT_EQ(read("C"), start == 0
                                 ? R"({"PlayerGameId":"g","PlayerIdCard":"C","PlayerData":"garbage"})"
                                 : R"({"PlayerGameId":"g","PlayerIdCard":"C","PlayerData":"2026/3/3,1"})");
        // The kept totals count as the day's largest: a smaller one does not replace them.
        c.Post("/verified/input.php", R"({"game_id":"g","id_card":"B","data":"2026/3/3,30"})", "text/plain");
        EXPECT_EQ(read("B"), R"({"PlayerGameId":"g","PlayerIdCard":"B","PlayerData":"2026 / 3/3,60"})");
        // A well-formed write replaces a malformed record.
        c.Post("/verified/input.php", R"({"game_id":"g","id_card":"C","data":"2026/3/3,1"})", "text/plain");
        EXPECT_EQ(read("C"), R"({"PlayerGameId":"g","PlayerIdCard":"C","PlayerData":"2026/3/3,1"})");
    }
}

// Clients that hold their connections without finishing a request: bodies promised and never
// sent, a header line now and then, kept-alive connections left idle, more of them from one
// address than there are workers. A good request from elsewhere is answered all the same.
TEST(ServicesProgram, ClientsThatHoldConnectionsDoNotStarveAGoodRequest) {
    TempDir dir;
    ServicesProcess services(dir.path / "s.db");
    constexpr const char* kOther = "127.0.0.2";
    std::vector<std::unique_ptr<RawConnection>> bodies, drips, idle;
    for (int i = 0; i < 100; ++i) {
        bodies.push_back(std::make_unique<RawConnection>(services.port(), kOther));
        bodies.back()->send(
            i % 2 ? "POST /verified/input.php HTTP/1.1\r\nHost: x\r\nContent-Length: 1000000000\r\n\r\n{"
                  : "POST /verified/input.php HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n"
                    "3b9aca00\r\n{");
        drips.push_back(std::make_unique<RawConnection>(services.port(), kOther));
        drips.back()->send("GET /nidCard HTTP/1.1\r\nHost: x\r\n");
        idle.push_back(std::make_unique<RawConnection>(services.port(), kOther));
        idle.back()->send("POST /verified/output.php HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\n\r\n{}");
    }
    std::atomic<bool> dripping{true};
    std::thread drip([&] {
        while (dripping) {
            for (auto& c : drips)
                c->send("X-Drip: 1\r\n");
            for (int i = 0; i < 20 && dripping; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    // Its normal time is milliseconds; 3 s is what waiting behind the others would exceed.
    httplib::Client good("127.0.0.1", services.port());
    good.set_connection_timeout(3);
    good.set_read_timeout(3);
    const auto r = good.Post("/verified/output.php", R"({"game_id":"g","id_card":"A"})", "text/plain");
    EXPECT_TRUE(r) << "no answer while the others hold on";
    if (r) {
        EXPECT_EQ(r->body, "null");
    }

    // A request still coming a line at a time is cut off, however steadily it comes.
    EXPECT_EQ(drips.front()->untilClosed().find("<open>"), std::string::npos);
    dripping = false;
    drip.join();
}

// Every thread it serves with is started before it says it listens: a start that cannot have
// them ends at once with the reason, never with an abort after the line.
TEST(ServicesProgram, AStartWithoutMemoryForItsWorkersFailsBeforeItsLine) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer reserves more memory than the limit allows";
#endif
    TempDir dir;
    const auto [code, output] = runToEnd({"--port", "0", "--db", (dir.path / "s.db").string()}, 300u << 20);
    EXPECT_EQ(code, 1) << output;
    EXPECT_NE(output.find("worker threads"), std::string::npos) << output;
    EXPECT_EQ(output.find("listening on"), std::string::npos) << output;
}
