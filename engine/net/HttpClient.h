#pragma once
// The HTTP client of the game, on libcurl.
//
// Requests run one after another on a worker thread, never on the frame thread, each with a
// time-out; their completions run on the main thread, in the order the requests were sent,
// when the frame loop pumps them (right after input is read). So writes reach the service in
// the order they were made, and a slow or missing service costs the frame loop nothing.
// Addresses may be https: libcurl verifies the peer's certificate and name. Log lines name a
// request by its redacted address (no query, no user), never by its headers or body. An answer
// longer than kMaxAnswerBytes fails while it is read: no service can make the game hold more.
//
// A kept ride's playback sends nothing: the client plays the answers the ride got back to the
// requests, in order, and nothing goes out.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/net/ServiceSettings.h"
#include "engine/scene/System.h"

namespace fw {

class Log;

struct HttpRequest {
    std::string method = "GET"; // "GET" or "POST"
    std::string url;
    std::vector<std::string> headers; // "Name: value"
    std::string contentType;          // POST only
    std::string body;                 // POST only, sent as it is (UTF-8)
    double timeoutSeconds = 0;        // 0: the settings' time-out
    /// What a kept ride may hold of the answer's body (the parts the game reads, without the
    /// player's identity); unset: the whole body.
    std::function<std::string(const std::string& body)> keptForReplay;
};

struct HttpResponse {
    bool ok = false; // transport worked and the status is 2xx
    long status = 0; // 0 when no answer came
    std::string body;
    std::string error; // why it failed (curl's words, or "HTTP 500"); empty when ok
};

class HttpClient : public System {
  public:
    using Completion = std::function<void(const HttpResponse&)>;
    static constexpr std::size_t kMaxAnswerBytes = 1u << 20;

    explicit HttpClient(ServiceSettings settings, Log* log = nullptr);
    /// Lets the requests already sent finish (each within its time-out), then stops.
    ~HttpClient() override;
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    const ServiceSettings& settings() const { return settings_; }
    ServiceSettings& settings() { return settings_; }

    /// Queues the request; done runs on the main thread in a later pump.
    void send(HttpRequest request, Completion done);
    /// Runs the completions of finished requests, in the order of sending.
    void pump();
    /// Requests sent whose completion has not run yet.
    std::size_t pending() const;
    std::uint64_t sentCount() const { return sent_; }
    /// Pumps until nothing is pending or `seconds` of real time have passed; true when idle.
    bool waitIdle(double seconds);

    /// Told of each answer just before its completion runs (a recording keeps them).
    std::function<void(const HttpRequest&, const HttpResponse&)> onAnswer;
    /// From now on nothing goes out: each request sent waits for an answer handed in by
    /// playAnswer, the oldest request first.
    void playBack();
    bool playingBack() const { return playingBack_; }
    /// The next recorded answer; its completion runs in the next pump.
    void playAnswer(HttpResponse answer);

    /// Pumps. A headless run, whose frames otherwise take no real time, lets a frame last as
    /// long as a real one while a request is out: game time never outruns the network, so a
    /// run sees answers after as many frames as a player would.
    void afterInput(Runtime& rt) override;

  private:
    struct Job {
        HttpRequest request;
        Completion done;
        HttpResponse response;
    };
    void work();
    HttpResponse perform(const HttpRequest& request) const;

    ServiceSettings settings_;
    Log* log_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> queued_;           // waiting for the worker
    std::deque<Job> finished_;         // waiting for the main thread
    std::deque<Job> unanswered_;       // playback: sent, waiting for their recorded answer
    std::deque<HttpResponse> answers_; // playback: recorded answers that came before their request
    bool playingBack_ = false;
    std::size_t inFlight_ = 0; // taken by the worker, not yet finished
    bool stopping_ = false;
    std::uint64_t sent_ = 0;
    std::thread worker_;
};

} // namespace fw
