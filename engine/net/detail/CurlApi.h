#pragma once
// libcurl, loaded when the first request goes out rather than with the program: most runs send
// none, and the library with its TLS, Kerberos and LDAP dependencies is a good share of the
// program's start.
#include <optional>
#include <string>

#include <curl/curl.h>

namespace fw {

/// The few libcurl calls the HTTP client makes.
struct CurlApi {
    decltype(&curl_easy_init) easyInit = nullptr;
    decltype(&curl_easy_cleanup) easyCleanup = nullptr;
    decltype(&curl_easy_setopt) easySetopt = nullptr;
    decltype(&curl_easy_perform) easyPerform = nullptr;
    decltype(&curl_easy_getinfo) easyGetinfo = nullptr;
    decltype(&curl_easy_strerror) easyStrerror = nullptr;
    decltype(&curl_slist_append) slistAppend = nullptr;
    decltype(&curl_slist_free_all) slistFreeAll = nullptr;
};

/// Loads the library file (kept loaded to the process's end) and starts libcurl; nothing, with
/// the reason in `error`, when the file is missing or lacks a call.
std::optional<CurlApi> loadCurlApi(const char* library, std::string& error);

/// libcurl, loaded and initialised once per process on the first call (from any thread);
/// nullptr, with the reason in `error`, when it cannot be loaded.
const CurlApi* curlApi(std::string& error);

} // namespace fw
