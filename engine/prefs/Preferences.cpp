/*
 * Turns stored values into text and gives the typed getters their defaults. Each getter calls the
 * private virtual read of its kind, which a concrete store implements. The fallback for a missing
 * key or another kind is therefore applied here, alike for all stores.
 */
#include "engine/prefs/Preferences.h"

#include <charconv>

namespace fw {

std::string PrefEntry::valueText() const {
    switch (kind) {
    case Kind::Int:
        return std::to_string(i);
    case Kind::Float: {
        // Shortest text that reads back as the same float: "3.73", not "3.730000019".
        char buf[32];
        // to_chars writes no terminating zero, so the string is built from the range up to end.
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, f);
        return ec == std::errc{} ? std::string(buf, end) : std::string();
    }
    case Kind::String:
        return s;
    }
    return {};
}

std::string_view kindName(PrefEntry::Kind kind) {
    switch (kind) {
    case PrefEntry::Kind::Int:
        return "int";
    case PrefEntry::Kind::Float:
        return "float";
    case PrefEntry::Kind::String:
        return "string";
    }
    return "?";
}

int Preferences::getInt(std::string_view key, int def) {
    return readInt(key).value_or(def);
}

float Preferences::getFloat(std::string_view key, float def) {
    return readFloat(key).value_or(def);
}

std::string Preferences::getString(std::string_view key, std::string_view def) {
    if (auto v = readString(key)) return std::move(*v);
    return std::string(def);
}

} // namespace fw
