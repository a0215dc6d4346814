#pragma once
// The few UTF-8 operations the UI needs: code points one at a time, counting, cutting.
#include <cstddef>
#include <string>
#include <string_view>

namespace fw {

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
