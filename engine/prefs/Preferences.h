#pragma once
// The preference store: a flat, persisted map from case-sensitive keys to a 32-bit int, a 32-bit
// float or a UTF-8 string. Game code reads and writes through this interface; the program gives it
// a SqlitePreferences, tests usually a MemoryPreferences.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

/// One key with its value, as listed by Preferences::entries().
struct PrefEntry {
    enum class Kind { Int, Float, String };

    std::string key;
    Kind kind = Kind::Int;
    int i = 0;     // set when kind is Int
    float f = 0;   // set when kind is Float
    std::string s; // set when kind is String

    std::string valueText() const; // the value as text; floats round-trip
    bool operator==(const PrefEntry&) const = default;
};

/// "int", "float" or "string".
std::string_view kindName(PrefEntry::Kind kind);

class Preferences {
  public:
    virtual ~Preferences() = default;

    /// The value of key, or def when the key is missing or holds another kind.
    int getInt(std::string_view key, int def = 0);
    float getFloat(std::string_view key, float def = 0);
    std::string getString(std::string_view key, std::string_view def = "");

    /// Writes the value at once; the key takes the value's kind, whatever it held before.
    virtual void setInt(std::string_view key, int value) = 0;
    virtual void setFloat(std::string_view key, float value) = 0;
    virtual void setString(std::string_view key, std::string_view value) = 0;

    virtual bool hasKey(std::string_view key) = 0;      // holds a value of any kind
    virtual void deleteKey(std::string_view key) = 0;   // no error when missing
    virtual void deleteAll() = 0;                       // every key reads as its default
    virtual std::vector<PrefEntry> entries() const = 0; // every key, sorted by key (bytewise)

  private:
    // A missing key and a key of another kind both read as nullopt.
    virtual std::optional<int> readInt(std::string_view key) = 0;
    virtual std::optional<float> readFloat(std::string_view key) = 0;
    virtual std::optional<std::string> readString(std::string_view key) = 0;
};

} // namespace fw
