#pragma once
// The one place that reads JSON asset files (build list, scenes, templates, materials, meshes,
// clips), so that every kind is held to the same limits: the file's size, the nesting depth,
// the length of each string and list. Numbers too large for a double are refused here; the
// range a field accepts is its reader's business.
#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace fw {

/// A bad scene, template or asset file; the message names the file, object path and field.
class LoadError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct JsonLimits {
    std::size_t maxBytes = 4u << 20;   // the whole file
    int maxDepth = 64;                 // arrays and objects inside each other
    std::size_t maxString = 64u << 10; // bytes of one string or key
    std::size_t maxItems = 1u << 16;   // members of one object or elements of one array
};

/// Parses text as JSON within the limits; `file` names the source in messages. Throws LoadError.
nlohmann::json parseJsonText(std::string_view text, const std::string& file, const JsonLimits& limits = {});
/// Reads and parses a file within the limits. Throws LoadError (also when it cannot be read, or
/// memory runs out on the way).
nlohmann::json readJsonFile(const std::filesystem::path& path, const JsonLimits& limits = {});

/// A value as it would be written, shortened for a message.
std::string jsonSnippet(const nlohmann::json& j);

/// Empties a value from its leaves up, so that destroying it needs no memory: the library's own
/// destructor takes a heap stack as wide as the value's widest level, and running out of memory
/// there, while an error unwinds, ends the program. Recurses as deep as the value (the reader
/// bounds that).
void releaseJson(nlohmann::json& j) noexcept;

/// Releases a value (releaseJson) when it goes out of scope, however that happens.
class JsonReleaseGuard {
  public:
    explicit JsonReleaseGuard(nlohmann::json& j) : j_(j) {}
    ~JsonReleaseGuard() { releaseJson(j_); }
    JsonReleaseGuard(const JsonReleaseGuard&) = delete;
    JsonReleaseGuard& operator=(const JsonReleaseGuard&) = delete;

  private:
    nlohmann::json& j_;
};

} // namespace fw
