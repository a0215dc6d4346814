/*
 * Locates the asset folder by trying an environment variable, then two places derived from the
 * running executable's path. The search appends each candidate to the caller's list as it goes,
 * and the derived places count only when they hold the build list. The wrapper runs the same
 * search and discards that list.
 */
#include "engine/app/DataFolder.h"

#include <cstdlib>
#include <fstream>

namespace fw {

namespace {

// A data folder holds the build list that every start reads first.
bool holdsData(const std::filesystem::path& folder) {
    std::error_code ec;
    return std::filesystem::is_regular_file(folder / "build.json", ec);
}

std::optional<std::filesystem::path> markedFolder(const std::filesystem::path& marker) {
    std::ifstream in(marker);
    std::string line;
    if (!in || !std::getline(in, line) || line.empty()) return std::nullopt;
    return std::filesystem::path(line);
}

// The running program's own file; empty when the system does not say.
std::filesystem::path programFile() {
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : self;
}

} // namespace

std::optional<std::filesystem::path> findDataFolder(std::vector<std::string>& looked) {
    // A non-empty value is final: it is returned without the holdsData check, so a wrong one does
    // not fall through to the other places.
    if (const char* env = std::getenv("FREEWHEEL_ASSETS"); env && *env) {
        looked.push_back(std::string("$FREEWHEEL_ASSETS (") + env + ")");
        return std::filesystem::path(env);
    }
    const std::filesystem::path self = programFile();
    if (self.empty()) {
        looked.push_back("/proc/self/exe (unreadable)");
        return std::nullopt;
    }
    const std::filesystem::path bin = self.parent_path();
    if (auto marked = markedFolder(bin / kBuildTreeMarker)) {
        looked.push_back(marked->string() + " (named by " + (bin / kBuildTreeMarker).string() + ")");
        if (holdsData(*marked)) return marked;
    }
    // For a program in /opt/fw/bin this gives /opt/fw/share/freewheel; the folding is textual and
    // follows no links.
    const std::filesystem::path installed = (bin / ".." / "share" / "freewheel").lexically_normal();
    looked.push_back(installed.string());
    if (holdsData(installed)) return installed;
    return std::nullopt;
}

std::filesystem::path defaultDataFolder() {
    std::vector<std::string> looked;
    return findDataFolder(looked).value_or(std::filesystem::path());
}

} // namespace fw
