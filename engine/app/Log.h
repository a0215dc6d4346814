#pragma once
// The engine log: plain text lines, kept in order for the run's report, echoed to stderr and,
// when the program gives it one, written to a log file.
//
// Lines are stored as valid UTF-8 (stray bytes written "\xNN") and cut to a bounded length. The
// log keeps the most recent lines only: a long session must not grow it without end, so when it
// is full the older half gives way to one line that says how many were dropped.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/app/LogFile.h"

namespace fw {

class Log {
  public:
    static constexpr std::size_t kMaxLines = 2000;     // kept at most (the note included)
    static constexpr std::size_t kMaxLineBytes = 2000; // a longer line is cut, marked "..."

    void write(std::string_view line); // appends one line
    const std::vector<std::string>& lines() const { return lines_; }
    std::size_t dropped() const { return dropped_; } // lines given way so far
    void setEcho(bool echo) { echo_ = echo; }        // also print to stderr (default on)
    bool contains(std::string_view text) const;      // any kept line containing text
    void setFile(std::unique_ptr<LogFile> file) {
        file_ = std::move(file);
    } // also write there (nullptr: no file)

  private:
    std::vector<std::string> lines_;
    std::size_t dropped_ = 0;
    bool echo_ = true;
    std::unique_ptr<LogFile> file_;
};

} // namespace fw
