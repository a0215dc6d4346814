#include "engine/net/HttpClient.h"

#include <chrono>
#include <cmath>
#include <memory>
#include <mutex>

#include <curl/curl.h>

#include "engine/app/Log.h"
#include "engine/net/Url.h"
#include "engine/scene/Runtime.h"

namespace fw {

namespace {

std::once_flag gCurlInit;

std::size_t collect(char* data, std::size_t size, std::size_t count, void* into) {
    static_cast<std::string*>(into)->append(data, size * count);
    return size * count;
}

struct CurlList {
    curl_slist* list = nullptr;
    ~CurlList() { curl_slist_free_all(list); }
    void add(const std::string& line) {
        if (curl_slist* grown = curl_slist_append(list, line.c_str())) list = grown;
    }
};

} // namespace

HttpClient::HttpClient(ServiceSettings settings, Log* log) : settings_(std::move(settings)), log_(log) {
    std::call_once(gCurlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    worker_ = std::thread([this] { work(); });
}

HttpClient::~HttpClient() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

void HttpClient::send(HttpRequest request, Completion done) {
    if (request.timeoutSeconds <= 0) request.timeoutSeconds = settings_.timeoutSeconds;
    {
        std::lock_guard lock(mutex_);
        ++sent_;
        queued_.push_back(Job{std::move(request), std::move(done), {}});
    }
    wake_.notify_all();
}

void HttpClient::pump() {
    std::deque<Job> ready;
    {
        std::lock_guard lock(mutex_);
        ready.swap(finished_);
    }
    for (Job& job : ready) {
        if (!job.response.ok && log_)
            log_->write("HTTP " + job.request.method + " " + redactedUrl(job.request.url) + " failed: " +
                        job.response.error);
        if (job.done) job.done(job.response);
    }
}

void HttpClient::afterInput(Runtime& rt) {
    if (rt.headless() && pending() > 0)
        std::this_thread::sleep_for(std::chrono::duration<double>(rt.time().unscaledDeltaTime()));
    pump();
}

std::size_t HttpClient::pending() const {
    std::lock_guard lock(mutex_);
    return queued_.size() + inFlight_ + finished_.size();
}

bool HttpClient::waitIdle(double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (pending() > 0) {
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
        job.response = perform(job.request);
        std::lock_guard lock(mutex_);
        --inFlight_;
        finished_.push_back(std::move(job));
    }
}

HttpResponse HttpClient::perform(const HttpRequest& request) const {
    HttpResponse r;
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl) {
        r.error = "the HTTP client could not start";
        return r;
    }
    CURL* c = curl.get();
    char errors[CURL_ERROR_SIZE] = {};
    const auto ms = static_cast<long>(std::ceil(request.timeoutSeconds * 1000));
    curl_easy_setopt(c, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, ms);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, ms);
    curl_easy_setopt(c, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errors);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &collect);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &r.body);
    CurlList headers;
    for (const auto& h : request.headers) headers.add(h);
    if (request.method == "POST") {
        headers.add("Content-Type: " + request.contentType);
        headers.add("Expect:"); // the body goes at once, without a 100-continue round trip
        curl_easy_setopt(c, CURLOPT_POST, 1L);
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, request.body.data());
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    }
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.list);
    const CURLcode code = curl_easy_perform(c);
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &r.status);
    if (code != CURLE_OK) {
        r.error = *errors ? errors : curl_easy_strerror(code);
        r.body.clear();
        r.status = 0;
    } else if (r.status < 200 || r.status >= 300) {
        r.error = "HTTP " + std::to_string(r.status);
    } else {
        r.ok = true;
    }
    return r;
}

} // namespace fw
