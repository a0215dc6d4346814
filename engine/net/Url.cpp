#include "engine/net/Url.h"

#include <memory>

#include <curl/curl.h>

namespace fw {

std::string formEscape(std::string_view text) {
    std::unique_ptr<char, decltype(&curl_free)> escaped(
        curl_easy_escape(nullptr, text.data(), static_cast<int>(text.size())), &curl_free);
    if (!escaped) return {};
    std::string out;
    for (std::string_view s = escaped.get(); !s.empty();) {
        if (s.starts_with("%20")) {
            out += '+';
            s.remove_prefix(3);
        } else {
            out += s.front();
            s.remove_prefix(1);
        }
    }
    return out;
}

std::string redactedUrl(std::string_view url) {
    url = url.substr(0, url.find_first_of("?#"));
    const auto scheme = url.find("://");
    const auto hostStart = scheme == std::string_view::npos ? 0 : scheme + 3;
    const auto pathStart = url.find('/', hostStart);
    const auto at = url.substr(0, pathStart).rfind('@');
    if (at == std::string_view::npos || at < hostStart) return std::string(url);
    return std::string(url.substr(0, hostStart)) + std::string(url.substr(at + 1));
}

} // namespace fw
