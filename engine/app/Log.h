#pragma once
// The engine log: plain text lines, kept in order for the run's report and echoed to stderr.
#include <string>
#include <string_view>
#include <vector>

namespace fw {

class Log {
public:
    void write(std::string_view line);                        // appends one line
    const std::vector<std::string>& lines() const { return lines_; }
    void setEcho(bool echo) { echo_ = echo; }                 // also print to stderr (default on)
    bool contains(std::string_view text) const;               // any line containing text

private:
    std::vector<std::string> lines_;
    bool echo_ = true;
};

} // namespace fw
