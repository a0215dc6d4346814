#pragma once
// Text that leaves the program (the log, the report, the console) must be valid UTF-8, whatever
// bytes came in from files, scripts, arguments or another program's writes to the store.
#include <cstddef>
#include <string>
#include <string_view>

namespace fw {

/// The length in bytes of the well-formed sequence that starts at s[at], or 0 when none does.
std::size_t utf8SequenceLength(std::string_view s, std::size_t at);
/// True when s is well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool isValidUtf8(std::string_view s);
/// s with every byte that is not part of a well-formed sequence written as "\xNN"; valid text
/// comes back unchanged.
std::string escapeInvalidUtf8(std::string_view s);

} // namespace fw
