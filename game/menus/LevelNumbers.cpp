/*
 * Splits a name at its first underscore into a prefix and a whole number; a name that doesn't fit
 * gives an empty optional.
 */
#include "game/menus/LevelNumbers.h"

#include <charconv>

std::optional<int> numberAfterUnderscore(std::string_view name) {
    const auto at = name.find('_');
    if (at == std::string_view::npos) return std::nullopt;
    const std::string_view digits = name.substr(at + 1);
    int n = 0;
    auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    // from_chars stops at the first character it can't use, so "Level_7a" fails the end check.
    if (digits.empty() || ec != std::errc() || p != digits.data() + digits.size()) return std::nullopt;
    return n;
}

std::string_view prefixBeforeUnderscore(std::string_view name) {
    return name.substr(0, name.find('_'));
}
