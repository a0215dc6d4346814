#include "engine/app/Log.h"

#include <cstdio>

namespace fw {

void Log::write(std::string_view line) {
    lines_.emplace_back(line);
    if (echo_) std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

bool Log::contains(std::string_view text) const {
    for (const auto& l : lines_)
        if (l.find(text) != std::string::npos) return true;
    return false;
}

} // namespace fw
