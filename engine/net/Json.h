#pragma once
// Small JSON helpers for the web services: reading an answer defensively and writing compact
// objects whose members keep the order they are given in.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace fw {

/// The text as a JSON object; nullopt when it is not JSON or not an object.
std::optional<nlohmann::json> parseJsonObject(std::string_view text);
/// The text of a member: a string as it is, a number or a boolean as written; nullopt when the
/// member is missing, null, an object or an array.
std::optional<std::string> memberText(const nlohmann::json& object, std::string_view key);
/// A compact JSON object of string members, in the given order: {"a":"1","b":"2"}.
std::string compactObject(const std::vector<std::pair<std::string, std::string>>& members);

} // namespace fw
