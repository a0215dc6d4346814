/*
 * Fills a record from a table pairing each JSON name with its destination string.
 */
#include "game/compliance/IdData.h"

#include "engine/net/Json.h"

std::optional<IdData> IdData::fromJson(std::string_view reply) {
    auto j = fw::parseJsonObject(reply);
    if (!j) return std::nullopt;
    IdData d;
    for (auto [key, into] :
         {std::pair{"PlayerGameId", &d.PlayerGameId}, std::pair{"PlayerIdCard", &d.PlayerIdCard},
          std::pair{"PlayerData", &d.PlayerData}}) {
        auto it = j->find(key);
        // JSON null is treated like a missing member; the field stays empty.
        if (it == j->end() || it->is_null()) continue;
        if (!it->is_string()) return std::nullopt;
        *into = it->get<std::string>();
    }
    return d;
}
