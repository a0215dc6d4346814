#include "engine/reflect/JsonFile.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <new>
#include <optional>

#include <simdjson.h>

#include "engine/app/ReadLimited.h"
#include "engine/app/Utf8Text.h"

namespace fw {

using nlohmann::json;

namespace {

// The deepest nesting of arrays and objects, counted before parsing: the parser itself would
// cope, but every later walk over the value (copying, freeing, printing) recurses.
bool withinDepth(std::string_view text, int maxDepth, std::size_t& offset) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth) {
                offset = i;
                return false;
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

// What of the value is beyond the limits, or empty. The text's size bounds the walk.
std::string overLimits(const json& value, const JsonLimits& limits) {
    const auto longString = [&] {
        return "a string longer than " + std::to_string(limits.maxString) + " bytes";
    };
    if (value.is_string())
        return value.get_ref<const std::string&>().size() > limits.maxString ? longString() : "";
    if (!value.is_structured()) return "";
    if (value.size() > limits.maxItems)
        return (value.is_array() ? "a list of more than " : "an object of more than ") +
               std::to_string(limits.maxItems) + " entries";
    if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (it.key().size() > limits.maxString) return longString();
            if (std::string why = overLimits(it.value(), limits); !why.empty()) return why;
        }
    } else {
        for (const json& item : value)
            if (std::string why = overLimits(item, limits); !why.empty()) return why;
    }
    return "";
}

// simdjson's reading of a document as nlohmann would have read it; false where the two could
// differ (a -0, which nlohmann reads as the integer 0 and simdjson as a double).
bool convert(simdjson::dom::element e, json& out) {
    switch (e.type()) {
    case simdjson::dom::element_type::ARRAY: {
        out = json::array();
        auto& items = out.get_ref<json::array_t&>();
        for (simdjson::dom::element item : simdjson::dom::array(e))
            if (!convert(item, items.emplace_back())) return false;
        return true;
    }
    case simdjson::dom::element_type::OBJECT: {
        out = json::object();
        auto& members = out.get_ref<json::object_t&>();
        // Built in place, so that a value cut short by running out of memory is all in `out`.
        for (simdjson::dom::key_value_pair m : simdjson::dom::object(e))
            if (!convert(m.value, members[std::string(m.key)])) return false; // the last of a repeated key
        return true;
    }
    case simdjson::dom::element_type::INT64: {
        // Like nlohmann, a number without a sign is unsigned.
        const std::int64_t v = e.get_int64().value_unsafe();
        out = v >= 0 ? json(static_cast<std::uint64_t>(v)) : json(v);
        return true;
    }
    case simdjson::dom::element_type::UINT64:
        out = e.get_uint64().value_unsafe();
        return true;
    case simdjson::dom::element_type::DOUBLE: {
        const double v = e.get_double().value_unsafe();
        out = v;
        return !(v == 0 && std::signbit(v));
    }
    case simdjson::dom::element_type::STRING:
        out = std::string(e.get_string().value_unsafe());
        return true;
    case simdjson::dom::element_type::BOOL:
        out = e.get_bool().value_unsafe();
        return true;
    case simdjson::dom::element_type::NULL_VALUE:
        out = nullptr;
        return true;
    }
    return false;
}

// The quick reading: simdjson's parse and a copy into nlohmann's values take under half the time
// of nlohmann's own parser. Anything simdjson refuses or might read otherwise (comments, numbers
// beyond 64 bits, bad text, a -0) is left to nlohmann, whose reading and messages stand.
std::optional<json> quickParse(std::string_view text) {
    thread_local simdjson::dom::parser parser;
    simdjson::dom::element root;
    if (const auto error = parser.parse(text.data(), text.size()).get(root); error != simdjson::SUCCESS) {
        // Out of memory is no reason to try the slower reader, which needs more.
        if (error == simdjson::MEMALLOC) throw std::bad_alloc();
        return std::nullopt;
    }
    json out;
    const JsonReleaseGuard release(out);
    if (!convert(root, out)) return std::nullopt;
    return std::optional<json>(std::move(out));
}

} // namespace

json parseJsonText(std::string_view text, const std::string& file, const JsonLimits& limits) {
    const std::string name = escapeInvalidUtf8(file);
    if (text.size() > limits.maxBytes)
        throw LoadError(name + ": the file is larger than " + std::to_string(limits.maxBytes >> 10) + " KiB");
    std::size_t offset = 0;
    if (!withinDepth(text, limits.maxDepth, offset))
        throw LoadError(name + ": nested deeper than " + std::to_string(limits.maxDepth) +
                        " levels (at byte " + std::to_string(offset + 1) + ")");
    json value;
    try {
        if (std::optional<json> quick = quickParse(text))
            value = std::move(*quick);
        else
            value = json::parse(text.begin(), text.end(), nullptr, true, true);
    } catch (const json::exception& e) {
        // The parser's message quotes the bytes it read last, which need not be text.
        std::string what = escapeInvalidUtf8(e.what());
        if (what.starts_with("[json.exception.")) what = what.substr(what.find(']') + 2);
        throw LoadError(name + ": not valid JSON: " + what);
    }
    // Checked on the parsed value: a walk over it costs less than a check at every parser event.
    if (const std::string why = overLimits(value, limits); !why.empty()) throw LoadError(name + ": " + why);
    return value;
}

json readJsonFile(const std::filesystem::path& path, const JsonLimits& limits) {
    const std::string name = escapeInvalidUtf8(path.string());
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) throw LoadError(name + ": a folder, not a file");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw LoadError(name + ": cannot open the file");
    try {
        const std::string text = readLimited(in, limits.maxBytes);
        if (in.bad()) throw LoadError(name + ": cannot read the file");
        return parseJsonText(text, path.string(), limits);
    } catch (const std::bad_alloc&) {
        throw LoadError(name + ": not enough memory to read the file");
    }
}

void releaseJson(json& j) noexcept {
    if (j.is_array()) {
        auto& items = j.get_ref<json::array_t&>();
        for (json& item : items)
            releaseJson(item);
        items.clear();
    } else if (j.is_object()) {
        auto& members = j.get_ref<json::object_t&>();
        for (auto& member : members)
            releaseJson(member.second);
        members.clear();
    }
}

std::string jsonSnippet(const json& j) {
    std::string s = j.dump(-1, ' ', false, json::error_handler_t::replace);
    if (s.size() > 60) {
        std::size_t cut = 57;
        while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xc0) == 0x80)
            --cut;
        s = s.substr(0, cut) + "...";
    }
    return s;
}

} // namespace fw
