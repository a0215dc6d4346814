/*
 * Forwards named calls to the host of the runtime passed in; the variants differ only in what they
 * do with the text that comes back. The object holds no state, and its single instance sits in a
 * replaceable slot.
 */
#include "game/host/CallAndroidUtil.h"

#include "engine/app/Host.h"
#include "engine/scene/Runtime.h"

std::unique_ptr<CallAndroidUtil>& CallAndroidUtil::instance() {
    // A function-local static is built on first use, so callers do not depend on the
    // initialisation order of other source files.
    static std::unique_ptr<CallAndroidUtil> single;
    return single;
}

CallAndroidUtil& CallAndroidUtil::GetInstance() {
    auto& single = instance();
    if (!single) single = std::make_unique<CallAndroidUtil>();
    return *single;
}

void CallAndroidUtil::SetInstance(std::unique_ptr<CallAndroidUtil> replacement) {
    // The previous instance is destroyed here, so references taken from GetInstance before this
    // call must not be used afterwards.
    instance() = std::move(replacement);
}

// The activity is looked up on every call and nothing is kept: the runtime may change hosts.
void CallAndroidUtil::CallAndroid(fw::Runtime& rt, std::string_view str,
                                  const std::vector<std::string>& args) {
    rt.host().call(str, args);
}

std::string CallAndroidUtil::CallAndroidReturn(fw::Runtime& rt, std::string_view str,
                                               const std::vector<std::string>& args) {
    return rt.host().call(str, args);
}

std::string CallAndroidUtil::CallAndroidString(fw::Runtime& rt, std::string_view str,
                                               const std::vector<std::string>& args) {
    return rt.host().call(str, args);
}

bool CallAndroidUtil::CallAndroidBool(fw::Runtime& rt, std::string_view str,
                                      const std::vector<std::string>& args) {
    const std::string answer = rt.host().call(str, args);
    // The match is exact: "True", an empty answer or any other text counts as false.
    return answer == "true" || answer == "1";
}
