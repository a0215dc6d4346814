/*
 * Keeps one bounded log file per run in the user's state folder. Opening a run first prunes older
 * logs, then creates a file named after the local time and process id, and writes the header the
 * same way as later lines. Pruning reads the process id back out of those names, so the name built
 * in openForRun and the offsets in runStillGoes must change together. Once a file is full or
 * fails, its handle is closed and further lines are ignored.
 */
#include "engine/app/LogFile.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <unistd.h>
#include <vector>

namespace fw {

namespace {

constexpr std::string_view kPrefix = "freewheel-";
constexpr std::string_view kSuffix = ".log";

bool isRunLog(const std::filesystem::path& p) {
    const std::string name = p.filename().string();
    return name.starts_with(kPrefix) && name.ends_with(kSuffix);
}

// Whether the run that writes this log still goes: its process id ends the name
// ("freewheel-DATE_TIME-PID.log"). A game that quietly writes little has an old file while it
// runs, and the rides it shows start runs of their own.
bool runStillGoes(const std::filesystem::path& p) {
    const std::string name = p.filename().string();
    constexpr std::size_t kStamp = 19; // "2027-01-03_18-10-53"
    const std::size_t dash = kPrefix.size() + kStamp;
    // With the ten-byte prefix, '_' must stand at index 20 and '-' at 29, with something between
    // that dash and the suffix. The size test comes first so that the indexing stays in range.
    if (name.size() <= dash + 1 + kSuffix.size() || name[kPrefix.size() + 10] != '_' || name[dash] != '-')
        return false;
    const std::string digits = name.substr(dash + 1, name.size() - dash - 1 - kSuffix.size());
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    // At most nine digits fit both long and a 32-bit pid_t, so stol cannot throw.
    if (digits.empty() || digits.size() > 9 || !std::all_of(digits.begin(), digits.end(), digit))
        return false;
    const pid_t pid = static_cast<pid_t>(std::stol(digits));
    // Signal 0 delivers nothing and only asks whether the process exists; EPERM means it does but
    // may not be signalled. This process's own id on an older log is a reused one, so that run has
    // ended.
    return pid > 0 && pid != ::getpid() && (::kill(pid, 0) == 0 || errno == EPERM);
}

// Leaves the newest `keep` run logs of the folder; the rest go, oldest first, but never the log
// of a run that still goes.
void removeOldRuns(const std::filesystem::path& folder, std::size_t keep) {
    std::error_code ec;
    std::vector<std::pair<std::filesystem::file_time_type, std::filesystem::path>> runs;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
        if (!isRunLog(e.path()) || !e.is_regular_file(ec)) continue;
        runs.emplace_back(e.last_write_time(ec), e.path());
    }
    if (runs.size() <= keep) return;
    std::sort(runs.begin(), runs.end());
    std::size_t left = runs.size();
    // A skipped log still counts as left: with six logs, keep 4 and only the oldest still running,
    // the second and third oldest go.
    for (std::size_t i = 0; i < runs.size() && left > keep; ++i) {
        if (runStillGoes(runs[i].second)) continue;
        std::filesystem::remove(runs[i].second, ec);
        --left;
    }
}

std::string localTime(const char* format) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[64];
    return std::strftime(text, sizeof text, format, &local) ? text : "";
}

} // namespace

std::filesystem::path userStateFolder() {
    // Relative values of XDG_STATE_HOME are to be ignored.
    if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg && xdg[0] == '/')
        return std::filesystem::path(xdg) / "freewheel";
    if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        return std::filesystem::path(home) / ".local" / "state" / "freewheel";
    return {};
}

std::unique_ptr<LogFile> LogFile::openForRun(const std::filesystem::path& folder, std::string_view header) {
    if (folder.empty()) {
        std::fprintf(stderr, "freewheel: no log file: neither XDG_STATE_HOME nor HOME is an absolute path\n");
        return nullptr;
    }
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    removeOldRuns(folder, kKeptRuns - 1);
    const std::filesystem::path path = folder / (std::string(kPrefix) + localTime("%Y-%m-%d_%H-%M-%S") + "-" +
                                                 std::to_string(::getpid()) + std::string(kSuffix));
    // The x mode refuses an existing file instead of emptying it. A folder that could not be made
    // also shows up here, as a failed open.
    std::FILE* f = std::fopen(path.c_str(), "wx");
    if (!f) {
        std::fprintf(stderr, "freewheel: no log file: %s: %s\n", path.c_str(), std::strerror(errno));
        return nullptr;
    }
    std::unique_ptr<LogFile> file(new LogFile(path, f));
    file->write(std::string(header) + ", started " + localTime("%Y-%m-%d %H:%M:%S %z"));
    return file;
}

void LogFile::write(std::string_view line) {
    if (!file_) return;
    // The 1 is the newline. The closing note is not counted, so a full file may end slightly past
    // kMaxBytes.
    if (bytes_ + line.size() + 1 > kMaxBytes) {
        std::fputs("(the log file is full: later lines went to stderr only)\n", file_.get());
        file_.reset();
        return;
    }
    const bool written = std::fwrite(line.data(), 1, line.size(), file_.get()) == line.size() &&
                         std::fputc('\n', file_.get()) != EOF && std::fflush(file_.get()) == 0;
    if (!written) {
        // errno is read before the reset, whose fclose may change it.
        std::fprintf(stderr, "freewheel: the log file %s could not be written: %s\n", path_.c_str(),
                     std::strerror(errno));
        file_.reset();
        return;
    }
    bytes_ += line.size() + 1;
}

} // namespace fw
