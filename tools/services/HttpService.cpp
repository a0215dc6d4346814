#include "tools/services/HttpService.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

#include "engine/net/Json.h"
#include "tools/services/IdentityCheck.h"

namespace services {

namespace {

void reply(httplib::Response& res, int status, const std::string& body,
           const char* type = "application/json; charset=utf-8") {
    res.status = status;
    res.set_content(body, type);
}

/// The string members of a request body, or nullopt when one is missing or not a string.
std::optional<std::vector<std::string>> members(const std::string& body,
                                                std::initializer_list<const char*> keys) {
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

/// Runs a store operation and answers 503 (with a hint when to retry) when the database cannot
/// answer now, 500 when the store failed otherwise.
template <class Operation> void withStore(httplib::Response& res, Operation op) {
    try {
        op();
    } catch (const StoreUnavailable&) {
        res.set_header("Retry-After", "1");
        reply(res, 503, "{\"error\":\"the records are unavailable, try again later\"}");
    } catch (const std::exception&) {
        reply(res, 500, "{\"error\":\"store\"}");
    }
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
        if (getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &accepting, &alen) == 0 && accepting)
            listen(fd, SOMAXCONN);
    }
}

/// Why 127.0.0.1:port cannot be bound, asked of the kernel with a socket of our own.
std::string bindError(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    const int yes = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    const bool bound = bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    const int err = errno;
    close(fd);
    if (bound) return "cannot listen there";
    if (err == EADDRINUSE) return "the port is in use (another freewheel-services?)";
    return std::strerror(err);
}

using Clock = std::chrono::steady_clock;

/// Waits until the socket is ready for `events` or the time is up; false then (or on an error).
bool ready(int fd, short events, Clock::time_point until) {
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
        if (left < 0) return false;
        pollfd p{fd, events, 0};
        const int n = poll(&p, 1, static_cast<int>(left));
        if (n > 0) return true;
        if (n == 0) return false;
        if (errno != EINTR) return false;
    }
}

std::string peerAddress(int fd) {
    sockaddr_storage a{};
    socklen_t len = sizeof a;
    char text[INET6_ADDRSTRLEN] = {};
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) return {};
    if (a.ss_family == AF_INET)
        inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(&a)->sin_addr, text, sizeof text);
    else if (a.ss_family == AF_INET6)
        inet_ntop(AF_INET6, &reinterpret_cast<sockaddr_in6*>(&a)->sin6_addr, text, sizeof text);
    return text;
}

void addressAndPort(int fd, bool peer, std::string& ip, int& port) {
    sockaddr_in a{};
    socklen_t len = sizeof a;
    const int got = peer ? getpeername(fd, reinterpret_cast<sockaddr*>(&a), &len)
                         : getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    if (got != 0 || a.sin_family != AF_INET) return;
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &a.sin_addr, text, sizeof text);
    ip = text;
    port = ntohs(a.sin_port);
}

/// A connection read against a deadline for the whole request, not only for each read: a
/// client that sends a byte now and then would otherwise hold its worker for ever.
class DeadlineStream : public httplib::Stream {
  public:
    explicit DeadlineStream(int fd) : fd_(fd) {}
    void startRequest() {
        deadline_ = Clock::now() + std::chrono::seconds(kRequestSeconds);
        headBytes_ = 0;
        headDone_ = false;
        lineEnd_ = 0;
    }
    /// The request's head ran past kMaxHead: it was cut off, and the connection must close.
    bool overrun() const { return overrun_; }

    bool is_readable() const override { return begin_ < end_ || ready(fd_, POLLIN, readUntil()); }
    bool is_writable() const override {
        return ready(fd_, POLLOUT, Clock::now() + std::chrono::seconds(kIdleSeconds));
    }
    ssize_t read(char* ptr, size_t size) override {
        if (begin_ == end_) {
            if (!ready(fd_, POLLIN, readUntil())) return -1;
            const ssize_t n = recv(fd_, buffer_, sizeof buffer_, 0);
            if (n <= 0) return n;
            begin_ = 0;
            end_ = static_cast<std::size_t>(n);
        }
        const std::size_t n = std::min(size, end_ - begin_);
        if (!countHead(buffer_ + begin_, n)) return -1;
        std::memcpy(ptr, buffer_ + begin_, n);
        begin_ += n;
        return static_cast<ssize_t>(n);
    }
    ssize_t write(const char* ptr, size_t size) override {
        if (!is_writable()) return -1;
        return send(fd_, ptr, size, MSG_NOSIGNAL);
    }
    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        addressAndPort(fd_, true, ip, port);
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        addressAndPort(fd_, false, ip, port);
    }
    socket_t socket() const override { return fd_; }
    /// Bytes of the next request already read with this one's.
    bool buffered() const { return begin_ < end_; }

  private:
    Clock::time_point readUntil() const {
        return std::min(deadline_, Clock::now() + std::chrono::seconds(kIdleSeconds));
    }
    // The library bounds each header line but not their number: the head, up to its blank
    // line, is bounded here. False once it runs past the bound.
    bool countHead(const char* bytes, std::size_t n) {
        for (std::size_t i = 0; i < n && !headDone_; ++i) {
            if (++headBytes_ > kMaxHead) {
                overrun_ = true;
                return false;
            }
            const char c = bytes[i];
            // A line end right after a line end (CR LF or LF alike) ends the head.
            headDone_ = c == '\n' && lineEnd_ > 0;
            lineEnd_ = c == '\n' ? 1 : c == '\r' && lineEnd_ == 1 ? 2 : 0;
        }
        return true;
    }

    int fd_;
    std::size_t headBytes_ = 0;
    bool headDone_ = false;
    int lineEnd_ = 0; // 1: just after LF, 2: after LF CR
    bool overrun_ = false;
    Clock::time_point deadline_ = Clock::now();
    char buffer_[4096];
    std::size_t begin_ = 0, end_ = 0;
};

} // namespace

/// The worker threads, all started before the server is said to listen: a thread that cannot be
/// started is an error at start, not an abort while serving.
class WorkerPool {
  public:
    explicit WorkerPool(int count) {
        try {
            for (int i = 0; i < count; ++i)
                threads_.emplace_back([this] { work(); });
        } catch (const std::system_error& e) {
            shutdown();
            throw std::runtime_error("cannot start " + std::to_string(count) +
                                     " worker threads: " + e.what());
        }
    }
    ~WorkerPool() { shutdown(); }
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    void enqueue(std::function<void()> job) {
        {
            std::lock_guard lock(mutex_);
            jobs_.push_back(std::move(job));
        }
        wake_.notify_one();
    }
    /// Ends the threads once the jobs queued are done.
    void shutdown() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        for (auto& t : threads_)
            if (t.joinable()) t.join();
    }

  private:
    void work() {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
                if (jobs_.empty()) return;
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            job();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

namespace {

/// What the library asks for when it starts serving: the pool started beforehand.
class PoolQueue : public httplib::TaskQueue {
  public:
    explicit PoolQueue(std::shared_ptr<WorkerPool> pool) : pool_(std::move(pool)) {}
    void enqueue(std::function<void()> fn) override { pool_->enqueue(std::move(fn)); }
    void shutdown() override { pool_->shutdown(); }

  private:
    std::shared_ptr<WorkerPool> pool_;
};

/// The whole answer to a connection over its address's share.
std::string tooManyConnections() {
    const std::string body = "{\"error\":\"too many connections from this address\"}";
    return "HTTP/1.1 503 Service Unavailable\r\nConnection: close\r\nRetry-After: 1\r\n"
           "Content-Type: application/json; charset=utf-8\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\n\r\n" + body;
}

} // namespace

bool BoundedServer::admit(const std::string& address) {
    std::lock_guard lock(mutex_);
    int& n = open_[address];
    if (n >= kConnectionsPerClient) {
        if (n == 0) open_.erase(address);
        return false;
    }
    ++n;
    return true;
}

void BoundedServer::release(const std::string& address) {
    std::lock_guard lock(mutex_);
    if (auto it = open_.find(address); it != open_.end() && --it->second <= 0) open_.erase(it);
}

bool BoundedServer::process_and_close_socket(socket_t sock) {
    const std::string address = peerAddress(sock);
    bool served = false;
    if (!admit(address)) {
        const std::string answer = tooManyConnections();
        send(sock, answer.data(), answer.size(), MSG_NOSIGNAL);
    } else {
        DeadlineStream stream(sock);
        for (std::size_t left = keep_alive_max_count_; left > 0 && svr_sock_ != INVALID_SOCKET; --left) {
            // The first request may take a moment to come; a kept-alive connection gets less.
            const int wait = left == keep_alive_max_count_ ? kIdleSeconds : kKeptAliveSeconds;
            if (!stream.buffered() && !ready(sock, POLLIN, Clock::now() + std::chrono::seconds(wait))) break;
            stream.startRequest();
            bool closed = false;
            served = process_request(stream, left == 1, closed, nullptr);
            if (!served || closed || stream.overrun()) break;
        }
        release(address);
    }
    shutdown(sock, SHUT_RDWR);
    close(sock);
    return served;
}

HttpService::HttpService(RecordStore& store, std::string appcode, Fault fault)
    : store_(store), appcode_(std::move(appcode)), fault_(std::move(fault)) {
    // Each open connection holds one worker thread for as long as it stays open: enough of them
    // that a few hundred clients keeping their connections never shut the others out (and no
    // one address may hold more than its share). They are started by bind().
    server_.new_task_queue = [this] { return new PoolQueue(workers_); };
    // Answers go out as soon as they are written, not after the peer's delayed acknowledgement.
    server_.set_tcp_nodelay(true);
    // The library's default also sets SO_REUSEPORT, with which a second instance on the same port
    // starts without an error and the kernel splits the requests between the two.
    server_.set_socket_options([](int sock) {
        const int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    // Request and header lines are bounded by the library (8 KiB each), though not their number
    // in the version Debian ships: the head as a whole is bounded by the stream (kMaxHead).
    // Bodies sent in chunks are cut off once they pass the limit.
    server_.set_payload_max_length(kMaxBody);
    // The library would read (and throw away) a long body before it answers: refuse it at once,
    // from its Content-Length, before a byte of it is read, and close the connection.
    server_.set_pre_routing_handler([](const httplib::Request& req, httplib::Response& res) {
        if (!req.has_header("Content-Length")) return httplib::Server::HandlerResponse::Unhandled;
        const std::string length = req.get_header_value("Content-Length");
        char* end = nullptr;
        const unsigned long long n = std::strtoull(length.c_str(), &end, 10);
        const bool number = !length.empty() && *end == '\0' && length[0] != '-';
        if (number && n <= kMaxBody) return httplib::Server::HandlerResponse::Unhandled;
        res.set_header("Connection", "close");
        if (number)
            reply(res, 413, "{\"error\":\"the body is larger than 64 KiB\"}");
        else
            reply(res, 400, "{\"error\":\"bad Content-Length\"}");
        return httplib::Server::HandlerResponse::Handled;
    });
    // A busy connection lets go of its thread after 100 requests, so that connections waiting
    // for a thread get their turn; the other bounds are BoundedServer's.
    server_.set_keep_alive_max_count(100);
    routes();
}

int HttpService::bind(int port) {
    const int bound = port == 0 ? server_.bind_to_any_port("127.0.0.1")
                                : (server_.bind_to_port("127.0.0.1", port) ? port : -1);
    if (bound <= 0)
        throw std::runtime_error("cannot listen on 127.0.0.1:" + std::to_string(port) + ": " +
                                 bindError(port));
    widenBacklog(bound);
    workers_ = std::make_shared<WorkerPool>(kWorkers);
    return bound;
}

HttpService::~HttpService() = default;

bool HttpService::run() {
    return workers_ && server_.listen_after_bind();
}

bool HttpService::running() const {
    return server_.is_running();
}

void HttpService::stop() {
    server_.stop();
}

bool HttpService::injected(httplib::Response& res) const {
    if (fault_.kind == "hang") std::this_thread::sleep_for(std::chrono::duration<double>(fault_.hangSeconds));
    if (fault_.kind == "status500") return reply(res, 500, "{\"error\":\"injected\"}"), true;
    if (fault_.kind == "notjson") return reply(res, 200, "<html>busy</html>", "text/html"), true;
    return false;
}

void HttpService::routes() {
    server_.Get("/nidCard", [this](const httplib::Request& req, httplib::Response& res) {
        if (req.get_header_value("Authorization") != "APPCODE " + appcode_)
            return reply(res, 401, "{\"error\":\"bad access code\"}");
        if (injected(res)) return;
        const std::string id = req.get_param_value("idCard");
        const std::string name = req.get_param_value("name");
        nlohmann::json answer;
        const auto birth = birthDateOf(id);
        if (!birth)
            answer = {{"status", "02"}, {"msg", "身份证号码有误"}};
        else if (name.empty())
            answer = {{"status", "03"}, {"msg", "姓名不能为空"}};
        else {
            char date[16];
            std::snprintf(date, sizeof date, "%04d-%02d-%02d", birth->year, birth->month, birth->day);
            answer = {{"status", "01"}, {"msg", "实名认证通过"}, {"name", name}, {"birthday", date}};
        }
        if (fault_.kind == "nostatus") answer.erase("status");
        if (fault_.kind == "nobirthday") answer.erase("birthday");
        if (fault_.kind == "birthday" && answer.contains("birthday")) answer["birthday"] = fault_.birthday;
        reply(res, 200, answer.dump());
    });

    server_.Post("/verified/output.php", [this](const httplib::Request& req, httplib::Response& res) {
        if (injected(res)) return;
        auto m = members(req.body, {"game_id", "id_card"});
        if (!m) return reply(res, 400, "{\"error\":\"expected {\\\"game_id\\\",\\\"id_card\\\"}\"}");
        withStore(res, [&] {
            auto data = store_.read((*m)[0], (*m)[1]);
            if (!data) return reply(res, 200, "null");
            nlohmann::ordered_json record = {
                {"PlayerGameId", (*m)[0]}, {"PlayerIdCard", (*m)[1]}, {"PlayerData", *data}};
            reply(res, 200, record.dump());
        });
    });

    server_.Post("/verified/input.php", [this](const httplib::Request& req, httplib::Response& res) {
        if (injected(res)) return;
        auto m = members(req.body, {"game_id", "id_card", "data"});
        if (!m)
            return reply(res, 400, "{\"error\":\"expected {\\\"game_id\\\",\\\"id_card\\\",\\\"data\\\"}\"}");
        auto record = PlayRecord::parse((*m)[2]);
        if (!record) return reply(res, 400, "{\"error\":\"expected data \\\"DATE,SECONDS\\\"\"}");
        withStore(res, [&] {
            store_.write((*m)[0], (*m)[1], *record);
            reply(res, 200, "{\"status\":\"ok\"}");
        });
    });
}

} // namespace services
