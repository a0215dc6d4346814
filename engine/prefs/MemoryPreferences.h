#pragma once
// A preference store that lives in memory only: for tests, and the fallback when no database can
// be opened. Same semantics as the SQLite store, minus persistence.
#include <map>

#include "engine/prefs/Preferences.h"

namespace fw {

class MemoryPreferences : public Preferences {
  public:
    MemoryPreferences() = default;
    explicit MemoryPreferences(const std::vector<PrefEntry>& initial); // starts with these keys

    void setInt(std::string_view key, int value) override;
    void setFloat(std::string_view key, float value) override;
    void setString(std::string_view key, std::string_view value) override;
    bool hasKey(std::string_view key) override;
    void deleteKey(std::string_view key) override;
    void deleteAll() override;
    std::vector<PrefEntry> entries() const override;

  private:
    std::optional<int> readInt(std::string_view key) override;
    std::optional<float> readFloat(std::string_view key) override;
    std::optional<std::string> readString(std::string_view key) override;

    const PrefEntry* find(std::string_view key, PrefEntry::Kind kind) const;
    PrefEntry& slot(std::string_view key); // the key's entry, created if missing

    std::map<std::string, PrefEntry, std::less<>> values_;
};

} // namespace fw
