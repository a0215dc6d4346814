#pragma once
// Runs the freewheel program as a player would start it, for tests of the whole program.
#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FREEWHEEL_TEST_UNDER_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define FREEWHEEL_TEST_UNDER_ASAN 1
#endif

namespace programtest {

/// Whether a memory limit can be put on the program: the address sanitizer reserves far more
/// address space than any limit a test sets.
#ifdef FREEWHEEL_TEST_UNDER_ASAN
inline constexpr bool kMemoryLimits = false;
#else
inline constexpr bool kMemoryLimits = true;
#endif

struct RunResult {
    int exitCode;
    std::string output; // stdout and stderr
};

/// Runs freewheel with args (a shell command line, so quote what needs it); `prefix` goes before
/// the program, for a wrapper such as prlimit.
inline RunResult run(const std::string& args, const std::string& prefix = "") {
    std::string cmd = std::string("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ") + prefix +
                      FREEWHEEL_BINARY + " " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    std::array<char, 4096> buf{};
    while (std::size_t n = fread(buf.data(), 1, buf.size(), p))
        out.append(buf.data(), n);
    int status = pclose(p);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

} // namespace programtest

namespace programtest {

/// Runs freewheel with its address space limited to `mebibytes` (where kMemoryLimits allows;
/// otherwise without a limit). `guardSeconds`: killed after that long (a guard against a hang,
/// far beyond what the run needs; 0: none), which shows as exit code 137.
inline RunResult runWithin(std::size_t mebibytes, const std::string& args, int guardSeconds = 0) {
    const std::string guard = guardSeconds ? "timeout -s KILL " + std::to_string(guardSeconds) + " " : "";
    if (!kMemoryLimits) return run(args, guard);
    return run(args, guard + "prlimit --as=" + std::to_string(mebibytes << 20) + " -- ");
}

} // namespace programtest
