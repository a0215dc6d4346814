#include "engine/app/Host.h"

namespace fw {

std::string RecordingHost::call(std::string_view method, const std::vector<std::string>& args) {
    calls_.push_back({std::string(method), args});
    return answer(method, args);
}

std::string RecordingHost::answer(std::string_view, const std::vector<std::string>&) {
    return {};
}

} // namespace fw
