#pragma once
// The host activity around the game on a phone, reached by method name with string arguments.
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

/// A host that keeps every call in order. Derived hosts answer the methods they know by
/// overriding answer(); one that overrides call() must still pass through RecordingHost::call.
class RecordingHost : public Host {
  public:
    /// Records the call, then returns answer(method, args).
    std::string call(std::string_view method, const std::vector<std::string>& args) override;
    const std::vector<HostCall>& calls() const { return calls_; } // every call so far, in order
    void clearCalls() { calls_.clear(); }

  protected:
    /// The answer to a call that has just been recorded; "" by default.
    virtual std::string answer(std::string_view method, const std::vector<std::string>& args);

  private:
    std::vector<HostCall> calls_;
};

} // namespace fw
