/*
 * Keeps preferences in a sorted map with one typed entry per key. Setters go through slot, which
 * wipes the entry before the new kind and value are filled in. Reads go through find, which treats
 * an entry of another kind as absent, and the base class turns that absence into the caller's
 * default.
 */
#include "engine/prefs/MemoryPreferences.h"

namespace fw {

MemoryPreferences::MemoryPreferences(const std::vector<PrefEntry>& initial) {
    // When a key occurs twice in the list, the later entry wins.
    for (const auto& e : initial)
        values_.insert_or_assign(e.key, e);
}

const PrefEntry* MemoryPreferences::find(std::string_view key, PrefEntry::Kind kind) const {
    auto it = values_.find(key);
    return it != values_.end() && it->second.kind == kind ? &it->second : nullptr;
}

PrefEntry& MemoryPreferences::slot(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) it = values_.emplace(std::string(key), PrefEntry{}).first;
    // A write replaces the kind, so nothing of the previous value may linger.
    it->second = PrefEntry{};
    // The reset above also emptied the key field. It has to be restored, since entries() hands out
    // the entries without the map's own keys.
    it->second.key = it->first;
    return it->second;
}

void MemoryPreferences::setInt(std::string_view key, int value) {
    PrefEntry& e = slot(key);
    e.kind = PrefEntry::Kind::Int;
    e.i = value;
}

void MemoryPreferences::setFloat(std::string_view key, float value) {
    PrefEntry& e = slot(key);
    e.kind = PrefEntry::Kind::Float;
    e.f = value;
}

void MemoryPreferences::setString(std::string_view key, std::string_view value) {
    PrefEntry& e = slot(key);
    e.kind = PrefEntry::Kind::String;
    e.s = value;
}

bool MemoryPreferences::hasKey(std::string_view key) {
    return values_.find(key) != values_.end();
}

void MemoryPreferences::deleteKey(std::string_view key) {
    if (auto it = values_.find(key); it != values_.end()) values_.erase(it);
}

void MemoryPreferences::deleteAll() {
    values_.clear();
}

std::vector<PrefEntry> MemoryPreferences::entries() const {
    std::vector<PrefEntry> out;
    out.reserve(values_.size());
    // The map's order is the bytewise key order that the interface promises, so no sort is needed.
    for (const auto& [key, e] : values_)
        out.push_back(e);
    return out;
}

std::optional<int> MemoryPreferences::readInt(std::string_view key) {
    if (const PrefEntry* e = find(key, PrefEntry::Kind::Int)) return e->i;
    return std::nullopt;
}

std::optional<float> MemoryPreferences::readFloat(std::string_view key) {
    if (const PrefEntry* e = find(key, PrefEntry::Kind::Float)) return e->f;
    return std::nullopt;
}

std::optional<std::string> MemoryPreferences::readString(std::string_view key) {
    if (const PrefEntry* e = find(key, PrefEntry::Kind::String)) return e->s;
    return std::nullopt;
}

} // namespace fw
