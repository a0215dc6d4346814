#pragma once
// Escaping for URL queries.
#include <string>
#include <string_view>

namespace fw {

/// Form-style query escaping of UTF-8 text: letters, digits and "-._~" stay, a space becomes
/// "+", every other byte becomes %XX.
std::string formEscape(std::string_view text);
/// Removes the secrets of a request address before it is shown anywhere: the query and any
/// user name or password ("http://u:p@host/path?a=1" -> "http://host/path").
std::string redactedUrl(std::string_view url);

} // namespace fw
