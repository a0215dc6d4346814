/*
 * Carries each request as a Job through queues guarded by one mutex. send puts it in queued_, the
 * worker takes it out in work, lets perform talk to libcurl without the lock and moves it to
 * finished_, and pump runs its completion on the calling thread. In playback new requests bypass
 * the worker: send and playAnswer pair them with recorded answers through unanswered_ and
 * answers_.
 */
#include "engine/net/HttpClient.h"

#include <chrono>
#include <cmath>
#include <memory>
#include <mutex>

#include "engine/app/Log.h"
#include "engine/net/Url.h"
#include "engine/net/detail/CurlApi.h"
#include "engine/scene/Runtime.h"

namespace fw {

namespace {

// What collect gathers during one transfer. tooLong lets perform tell a refused body from other
// write failures.
struct Collected {
    std::string body;
    bool tooLong = false;
};

// Answering less than was handed over makes libcurl end the transfer: a body over the limit is
// refused while it arrives, never held whole.
std::size_t collect(char* data, std::size_t size, std::size_t count, void* into) {
    auto& c = *static_cast<Collected*>(into);
    const std::size_t n = size * count;
    // A body of exactly 1048576 bytes still passes; one byte more ends the transfer.
    if (c.body.size() + n > HttpClient::kMaxAnswerBytes) {
        c.tooLong = true;
        return 0;
    }
    c.body.append(data, n);
    return n;
}

// Owns the header list. libcurl does not copy it, so it has to live until easyPerform has
// returned.
struct CurlList {
    const CurlApi& api;
    curl_slist* list = nullptr;
    ~CurlList() { api.slistFreeAll(list); }
    void add(const std::string& line) {
        // A failed append returns null and leaves the old list intact, so that list is kept and
        // still freed; only the new line is lost.
        if (curl_slist* grown = api.slistAppend(list, line.c_str())) list = grown;
    }
};

} // namespace

HttpClient::HttpClient(ServiceSettings settings, Log* log) : settings_(std::move(settings)), log_(log) {
    // Started in the body, when the mutex, the queues and the flags that work uses are all built.
    worker_ = std::thread([this] { work(); });
}

HttpClient::~HttpClient() {
    {
        std::lock_guard lock(mutex_);
        // Set under the lock, or the worker could miss the wake-up between testing its condition
        // and going to sleep, and join would hang. Completions not yet pumped by then do not run.
        stopping_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

void HttpClient::send(HttpRequest request, Completion done) {
    // Settled here on the caller's side, so the worker never reads settings_, which the caller may
    // change.
    if (request.timeoutSeconds <= 0) request.timeoutSeconds = settings_.timeoutSeconds;
    {
        std::lock_guard lock(mutex_);
        ++sent_;
        Job job{std::move(request), std::move(done), {}};
        if (!playingBack_) {
            queued_.push_back(std::move(job));
        } else if (answers_.empty()) {
            // At most one of unanswered_ and answers_ holds anything: each side queues only when
            // the other has nothing to pair with.
            unanswered_.push_back(std::move(job));
        } else {
            job.response = std::move(answers_.front());
            answers_.pop_front();
            finished_.push_back(std::move(job));
        }
    }
    wake_.notify_all();
}

void HttpClient::playBack() {
    std::lock_guard lock(mutex_);
    playingBack_ = true;
}

void HttpClient::playAnswer(HttpResponse answer) {
    std::lock_guard lock(mutex_);
    if (unanswered_.empty()) {
        answers_.push_back(std::move(answer));
        return;
    }
    Job job = std::move(unanswered_.front());
    unanswered_.pop_front();
    job.response = std::move(answer);
    finished_.push_back(std::move(job));
}

void HttpClient::pump() {
    std::unique_lock lock(mutex_);
    if (finished_.empty()) return; // most frames; even an empty deque is two allocations to make
    std::deque<Job> ready;
    ready.swap(finished_);
    // Completions run without the lock, so they may call send or pending, which lock the same
    // mutex. What finishes meanwhile waits for the next pump.
    lock.unlock();
    for (Job& job : ready) {
        if (!job.response.ok && log_)
            log_->write("HTTP " + job.request.method + " " + redactedUrl(job.request.url) +
                        " failed: " + job.response.error);
        if (onAnswer) onAnswer(job.request, job.response);
        if (job.done) job.done(job.response);
    }
}

void HttpClient::afterInput(Runtime& rt) {
    // Playback needs no wait, as its answers come from playAnswer and not from the network.
    if (rt.headless() && !playingBack_ && pending() > 0)
        std::this_thread::sleep_for(std::chrono::duration<double>(rt.time().unscaledDeltaTime()));
    pump();
}

std::size_t HttpClient::pending() const {
    std::lock_guard lock(mutex_);
    // inFlight_ covers the job that the worker holds outside every queue; without it waitIdle
    // could report idle in mid-transfer.
    return queued_.size() + inFlight_ + finished_.size() + unanswered_.size();
}

bool HttpClient::waitIdle(double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (pending() > 0) {
        // Pumped before the clock is checked, so even a wait of 0 seconds runs what has finished.
        // A completion may send again, which keeps the loop going.
        pump();
        if (pending() == 0) break;
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

void HttpClient::work() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queued_.empty(); });
            // On the way out the queue is still worked off: every write made reaches the service.
            if (queued_.empty()) return;
            job = std::move(queued_.front());
            queued_.pop_front();
            ++inFlight_;
        }
        // The lock is released during the transfer, so send and pump never wait for the network.
        job.response = perform(job.request);
        std::lock_guard lock(mutex_);
        --inFlight_;
        finished_.push_back(std::move(job));
    }
}

HttpResponse HttpClient::perform(const HttpRequest& request) const {
    HttpResponse r;
    const CurlApi* api = curlApi(r.error);
    if (!api) return r;
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(api->easyInit(), api->easyCleanup);
    if (!curl) {
        r.error = "the HTTP client could not start";
        return r;
    }
    CURL* c = curl.get();
    char errors[CURL_ERROR_SIZE] = {};
    // Rounded up, because libcurl takes a time-out of 0 as none at all: 0.0004 s becomes 1 ms, not
    // 0.
    const auto ms = static_cast<long>(std::ceil(request.timeoutSeconds * 1000));
    api->easySetopt(c, CURLOPT_URL, request.url.c_str());
    // Keeps libcurl from using signals for its time-outs, which does not suit a program with
    // several threads.
    api->easySetopt(c, CURLOPT_NOSIGNAL, 1L);
    api->easySetopt(c, CURLOPT_TIMEOUT_MS, ms);
    api->easySetopt(c, CURLOPT_CONNECTTIMEOUT_MS, ms);
    // The star matches every host, so proxy settings from the environment are not used.
    api->easySetopt(c, CURLOPT_NOPROXY, "*");
    api->easySetopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    api->easySetopt(c, CURLOPT_ERRORBUFFER, errors);
    Collected answer;
    api->easySetopt(c, CURLOPT_WRITEFUNCTION, &collect);
    api->easySetopt(c, CURLOPT_WRITEDATA, &answer);
    CurlList headers{*api};
    for (const auto& h : request.headers)
        headers.add(h);
    if (request.method == "POST") {
        headers.add("Content-Type: " + request.contentType);
        headers.add("Expect:"); // the body goes at once, without a 100-continue round trip
        api->easySetopt(c, CURLOPT_POST, 1L);
        // libcurl keeps only this pointer; request outlives the transfer, and the explicit size
        // lets the body hold zero bytes.
        api->easySetopt(c, CURLOPT_POSTFIELDS, request.body.data());
        api->easySetopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    }
    api->easySetopt(c, CURLOPT_HTTPHEADER, headers.list);
    const CURLcode code = api->easyPerform(c);
    api->easyGetinfo(c, CURLINFO_RESPONSE_CODE, &r.status);
    r.body = std::move(answer.body);
    // Tested before code, since a refused body also makes easyPerform fail, with a less telling
    // message.
    if (answer.tooLong) {
        r.error = "the answer is over " + std::to_string(kMaxAnswerBytes >> 20) + " MiB";
        r.body.clear();
        r.status = 0;
    } else if (code != CURLE_OK) {
        r.error = *errors ? errors : api->easyStrerror(code);
        r.body.clear();
        // The status line may have arrived before the transfer broke off; 0 marks that no whole
        // answer came.
        r.status = 0;
    } else if (r.status < 200 || r.status >= 300) {
        // The body is kept for the completion to read. Redirects are not followed, so a 302 ends
        // here as well.
        r.error = "HTTP " + std::to_string(r.status);
    } else {
        r.ok = true;
    }
    return r;
}

} // namespace fw
