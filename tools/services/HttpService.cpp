#include "tools/services/HttpService.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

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

/// Runs a store operation and answers 503 (with a hint when to retry) when the database cannot
/// answer now, 500 when the store failed otherwise.
template <class Operation>
void withStore(httplib::Response& res, Operation op) {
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
        if (getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &accepting, &alen) == 0 && accepting) listen(fd, SOMAXCONN);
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

} // namespace

HttpService::HttpService(RecordStore& store, std::string appcode, Fault fault)
    : store_(store), appcode_(std::move(appcode)), fault_(std::move(fault)) {
    // Each open connection holds one worker thread for as long as it stays open: enough of them
    // that a few hundred clients keeping their connections never shut the others out.
    server_.new_task_queue = [] { return new httplib::ThreadPool(256); };
    // Answers go out as soon as they are written, not after the peer's delayed acknowledgement.
    server_.set_tcp_nodelay(true);
    // The library's default also sets SO_REUSEPORT, with which a second instance on the same port
    // starts without an error and the kernel splits the requests between the two.
    server_.set_socket_options([](int sock) {
        const int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    // Request and header lines are bounded by the library (8 KiB each), though not their number
    // in the version Debian ships; bodies sent in chunks are cut off once they pass the limit.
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
        if (number) reply(res, 413, "{\"error\":\"the body is larger than 64 KiB\"}");
        else reply(res, 400, "{\"error\":\"bad Content-Length\"}");
        return httplib::Server::HandlerResponse::Handled;
    });
    // A silent connection lets go of its thread soon; a busy one after 100 requests, so that
    // connections waiting for a thread get their turn.
    server_.set_read_timeout(kIdleSeconds);
    server_.set_write_timeout(kIdleSeconds);
    server_.set_keep_alive_timeout(kIdleSeconds);
    server_.set_keep_alive_max_count(100);
    routes();
}

int HttpService::bind(int port) {
    const int bound = port == 0 ? server_.bind_to_any_port("127.0.0.1")
                                : (server_.bind_to_port("127.0.0.1", port) ? port : -1);
    if (bound <= 0) throw std::runtime_error("cannot listen on 127.0.0.1:" + std::to_string(port) + ": " + bindError(port));
    widenBacklog(bound);
    return bound;
}

bool HttpService::run() { return server_.listen_after_bind(); }

bool HttpService::running() const { return server_.is_running(); }

void HttpService::stop() { server_.stop(); }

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
        if (!birth) answer = {{"status", "02"}, {"msg", "身份证号码有误"}};
        else if (name.empty()) answer = {{"status", "03"}, {"msg", "姓名不能为空"}};
        else {
            char date[16];
            std::snprintf(date, sizeof date, "%04d-%02d-%02d", birth->year, birth->month, birth->day);
            answer = {{"status", "01"}, {"msg", "实名认证通过"}, {"name", name}, {"birthday", date}};
        }
        if (fault_.kind == "nostatus") answer.erase("status");
        if (fault_.kind == "nobirthday") answer.erase("birthday");
        reply(res, 200, answer.dump());
    });

    server_.Post("/verified/output.php", [this](const httplib::Request& req, httplib::Response& res) {
        if (injected(res)) return;
        auto m = members(req.body, {"game_id", "id_card"});
        if (!m) return reply(res, 400, "{\"error\":\"expected {\\\"game_id\\\",\\\"id_card\\\"}\"}");
        withStore(res, [&] {
            auto data = store_.read((*m)[0], (*m)[1]);
            if (!data) return reply(res, 200, "null");
            nlohmann::ordered_json record = {{"PlayerGameId", (*m)[0]}, {"PlayerIdCard", (*m)[1]}, {"PlayerData", *data}};
            reply(res, 200, record.dump());
        });
    });

    server_.Post("/verified/input.php", [this](const httplib::Request& req, httplib::Response& res) {
        if (injected(res)) return;
        auto m = members(req.body, {"game_id", "id_card", "data"});
        if (!m) return reply(res, 400, "{\"error\":\"expected {\\\"game_id\\\",\\\"id_card\\\",\\\"data\\\"}\"}");
        auto record = PlayRecord::parse((*m)[2]);
        if (!record) return reply(res, 400, "{\"error\":\"expected data \\\"DATE,SECONDS\\\"\"}");
        withStore(res, [&] {
            store_.write((*m)[0], (*m)[1], *record);
            reply(res, 200, "{\"status\":\"ok\"}");
        });
    });
}

} // namespace services
