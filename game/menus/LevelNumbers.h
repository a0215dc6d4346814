#pragma once
// Names of the form prefix + "_" + number ("Level_7"), as the level grid and its keys use them.
#include <optional>
#include <string>
#include <string_view>

/// The number after the first "_", if the rest of the name is a whole number.
std::optional<int> numberAfterUnderscore(std::string_view name);
/// The part before the first "_" (the whole name when it has none).
std::string_view prefixBeforeUnderscore(std::string_view name);
