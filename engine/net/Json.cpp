/*
 * Reads JSON without throwing on malformed text and writes flat objects of strings.
 */
#include "engine/net/Json.h"

namespace fw {

std::optional<nlohmann::json> parseJsonObject(std::string_view text) {
    // With exceptions off, bad text gives a discarded value, which the next line turns into
    // nullopt.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (j.is_discarded() || !j.is_object()) return std::nullopt;
    return j;
}

std::optional<std::string> memberText(const nlohmann::json& object, std::string_view key) {
    auto it = object.find(key);
    if (it == object.end()) return std::nullopt;
    if (it->is_string()) return it->get<std::string>();
    // dump gives 12 as "12" and true as "true".
    if (it->is_number() || it->is_boolean()) return it->dump();
    return std::nullopt;
}

std::string compactObject(const std::vector<std::pair<std::string, std::string>>& members) {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    // A repeated key keeps its first place and takes the last value.
    for (const auto& [key, value] : members)
        j[key] = value;
    // Replace, not throw, on bad UTF-8: what the player typed must never end the request.
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

} // namespace fw
