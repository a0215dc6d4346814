#include "engine/app/CacheFolder.h"

#include <cstdlib>

namespace fw {

std::filesystem::path userCacheFolder() {
    if (const char* own = std::getenv("FREEWHEEL_CACHE"); own && own[0] == '/') return own;
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && xdg[0] == '/')
        return std::filesystem::path(xdg) / "freewheel";
    if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        return std::filesystem::path(home) / ".cache" / "freewheel";
    return {};
}

} // namespace fw
