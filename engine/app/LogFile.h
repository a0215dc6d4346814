#pragma once
// The log of a run kept in a file, so that a player can send the last few runs with a bug
// report. The files are bounded: a few runs are kept, each up to a size.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string_view>

namespace fw {

/// $XDG_STATE_HOME/freewheel, else ~/.local/state/freewheel; empty when neither is absolute.
std::filesystem::path userStateFolder();

/// One run's log file, freewheel-<date>_<time>-<process>.log, among the last runs' files.
class LogFile {
  public:
    static constexpr std::size_t kKeptRuns = 5;        // this run's file and the four before
    static constexpr std::size_t kMaxBytes = 4u << 20; // a file stops growing here

    /// Makes the folder, removes the oldest runs' files so that kKeptRuns remain with this one,
    /// and opens this run's file with the header as its first line. nullptr, with the reason on
    /// stderr, when it cannot: the run goes on without a file.
    static std::unique_ptr<LogFile> openForRun(const std::filesystem::path& folder, std::string_view header);

    /// Appends one line and flushes it, so that a crash keeps what came before. A failed write
    /// is told on stderr once, and the file is written no further.
    void write(std::string_view line);

  private:
    struct Closer {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    LogFile(std::filesystem::path path, std::FILE* file) : path_(std::move(path)), file_(file) {}

    std::filesystem::path path_;
    std::unique_ptr<std::FILE, Closer> file_;
    std::size_t bytes_ = 0;
};

} // namespace fw
