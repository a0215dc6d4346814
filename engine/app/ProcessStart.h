#pragma once
// When this process began, as the kernel tells it: start-up figures count the loading of the
// program and its libraries too, not only what runs after main.
#include <chrono>
#include <optional>
#include <string_view>

namespace fw {

/// The start time field of a /proc/<pid>/stat line, in clock ticks since boot; nothing when the
/// line is not one. The process name may hold spaces and parentheses.
std::optional<unsigned long long> statStartTicks(std::string_view statLine);

/// The moment this process began on the steady clock, to a clock tick (rounded down, so a figure
/// measured from it errs high); the first call's own moment where the kernel does not say.
std::chrono::steady_clock::time_point processStart();

/// Milliseconds from the process's start to `t`.
double msSinceProcessStart(std::chrono::steady_clock::time_point t);

} // namespace fw
