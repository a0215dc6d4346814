#pragma once
// The host activity around the game on a phone, reached by method name with string arguments.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

struct HostCall {
    std::string method;
    std::vector<std::string> args;
    bool operator==(const HostCall&) const = default;
};

class Host {
  public:
    virtual ~Host() = default;
    /// Calls METHOD on the host; the answer is the host's string ("" when it has none).
    virtual std::string call(std::string_view method, const std::vector<std::string>& args) = 0;
};

/// A host that keeps the calls in order. Derived hosts answer the methods they know by
/// overriding answer(); one that overrides call() must still pass through RecordingHost::call.
/// Some calls come every frame, so only the newest kMaxCalls are kept: when full, the older half
/// gives way and dropped() counts them.
class RecordingHost : public Host {
  public:
    static constexpr std::size_t kMaxCalls = 10000;

    /// Records the call, then returns answer(method, args).
    std::string call(std::string_view method, const std::vector<std::string>& args) override;
    const std::vector<HostCall>& calls() const { return calls_; } // the kept calls, in order
    std::size_t dropped() const { return dropped_; }              // older calls given way so far
    void clearCalls() { calls_.clear(); }

  protected:
    /// The answer to a call that has just been recorded; "" by default.
    virtual std::string answer(std::string_view method, const std::vector<std::string>& args);

  private:
    std::vector<HostCall> calls_;
    std::size_t dropped_ = 0;
};

} // namespace fw
