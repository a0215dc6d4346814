#pragma once
// Calls the host activity (the phone's, or the desktop host that stands in for it) by method
// name with string arguments.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fw {
class Runtime;
}

class CallAndroidUtil {
  public:
    /// The single instance, made on first use.
    static CallAndroidUtil& GetInstance();
    /// Replaces the single instance (nullptr: a fresh one is made on the next GetInstance).
    static void SetInstance(std::unique_ptr<CallAndroidUtil> instance);

    /// Calls the activity's method `str` with `args` in order; the answer is dropped.
    void CallAndroid(fw::Runtime& rt, std::string_view str, const std::vector<std::string>& args);
    /// The same call, returning the host's answer as it came.
    std::string CallAndroidReturn(fw::Runtime& rt, std::string_view str,
                                  const std::vector<std::string>& args);
    /// The same call, returning the host's answer as text.
    std::string CallAndroidString(fw::Runtime& rt, std::string_view str,
                                  const std::vector<std::string>& args);
    /// The same call; true when the host answered "true" or "1".
    bool CallAndroidBool(fw::Runtime& rt, std::string_view str, const std::vector<std::string>& args);

  private:
    static std::unique_ptr<CallAndroidUtil>& instance();
};
