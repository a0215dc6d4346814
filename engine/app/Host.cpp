/*
 * Keeps a bounded record of host calls, stored before answer() runs, so an override of answer()
 * already finds the current call last in calls().
 */
#include "engine/app/Host.h"

namespace fw {

std::string RecordingHost::call(std::string_view method, const std::vector<std::string>& args) {
    if (calls_.size() >= kMaxCalls) {
        const std::size_t gone = kMaxCalls / 2;
        calls_.erase(calls_.begin(), calls_.begin() + static_cast<std::ptrdiff_t>(gone));
        dropped_ += gone;
    }
    calls_.push_back({std::string(method), args});
    return answer(method, args);
}

std::string RecordingHost::answer(std::string_view, const std::vector<std::string>&) {
    return {};
}

} // namespace fw
