/*
 * Finds where regenerable files go from the environment, and writes such files by way of a
 * temporary neighbour that is then renamed over the target. Failures come back as an empty path or
 * false.
 */
#include "engine/app/CacheFolder.h"

#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fw {

std::filesystem::path userCacheFolder() {
    if (const char* own = std::getenv("FREEWHEEL_CACHE"); own && own[0] == '/') return own;
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && xdg[0] == '/')
        return std::filesystem::path(xdg) / "freewheel";
    if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        return std::filesystem::path(home) / ".cache" / "freewheel";
    return {};
}

bool writeCacheFile(const std::filesystem::path& file, std::initializer_list<std::string_view> parts) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    // The temporary sits in the target's own folder because a rename cannot cross file systems;
    // the process id keeps two writers' names apart.
    const std::filesystem::path temp = file.string() + "." + std::to_string(::getpid()) + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        for (std::string_view part : parts)
            out.write(part.data(), static_cast<std::streamsize>(part.size()));
        if (!out) {
            out.close();
            std::filesystem::remove(temp, ec);
            return false;
        }
    }
    std::filesystem::rename(temp, file, ec);
    if (ec) std::filesystem::remove(temp, ec);
    return !ec;
}

} // namespace fw
