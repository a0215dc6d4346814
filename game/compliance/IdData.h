#pragma once
// A play record as the play-record service returns it.
#include <optional>
#include <string>
#include <string_view>

struct IdData {
    std::string PlayerGameId;
    std::string PlayerIdCard;
    std::string PlayerData; // "<short date>,<seconds>", the date of the last record and its play time

    /// The record in a reply; nullopt unless the reply is a JSON object whose three members
    /// are strings (a missing member reads as empty, like an unset property).
    static std::optional<IdData> fromJson(std::string_view reply);
};
