#pragma once
// Runs the freewheel program as a player would start it, for tests of the whole program.
#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace programtest {

struct RunResult {
    int exitCode;
    std::string output; // stdout and stderr
};

/// Runs freewheel with args (a shell command line, so quote what needs it).
inline RunResult run(const std::string& args) {
    std::string cmd = std::string("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ") + FREEWHEEL_BINARY + " " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    std::array<char, 4096> buf{};
    while (std::size_t n = fread(buf.data(), 1, buf.size(), p)) out.append(buf.data(), n);
    int status = pclose(p);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

} // namespace programtest
