#pragma once
// UTF-8 text: one decoder for the whole program. Text that leaves the program (the log, the
// report, the console) must be valid UTF-8, whatever bytes came in from files, scripts, arguments
// or another program's writes to the store; the UI walks, counts and cuts text by code points.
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

/// Reads the code point at `at` and moves `at` past it; an invalid byte reads as U+FFFD.
char32_t nextCodePoint(std::string_view s, std::size_t& at);
/// The number of code points.
std::size_t codePointCount(std::string_view s);
/// The byte length of the first n code points.
std::size_t prefixBytes(std::string_view s, std::size_t n);
/// Removes the last code point (nothing when empty).
void popCodePoint(std::string& s);
/// The code point written as UTF-8.
std::string encodeCodePoint(char32_t c);
/// Ideographs, kana, hangul and full-width forms: text that may break between any two of them.
bool isWideScript(char32_t c);

} // namespace fw
