/*
 * Fills the table of libcurl functions that the HTTP client calls through. curlApi hands
 * loadCurlApi to loadOnce as the loader; loadCurlApi opens the library, resolves each function and
 * starts libcurl, and gives back a table only if all three steps succeed.
 */
#include "engine/net/detail/CurlApi.h"

#include "engine/app/SharedLibrary.h"

namespace fw {

std::optional<CurlApi> loadCurlApi(const char* name, std::string& error) {
    // Kept loaded to the process's end: its global state must outlive every request.
    void* library = openSharedLibrary(name, error);
    if (!library) return std::nullopt;
    // decltype takes only the type from curl.h, so this adds no link-time need for libcurl. The
    // pointer stays local, as it is used just once, below.
    decltype(&curl_global_init) globalInit = nullptr;
    CurlApi a;
    std::string missing;
    // A single & makes every lookup run, even after a failure.
    const bool whole = findSymbol(library, "curl_global_init", globalInit, missing) &
                       findSymbol(library, "curl_easy_init", a.easyInit, missing) &
                       findSymbol(library, "curl_easy_cleanup", a.easyCleanup, missing) &
                       findSymbol(library, "curl_easy_setopt", a.easySetopt, missing) &
                       findSymbol(library, "curl_easy_perform", a.easyPerform, missing) &
                       findSymbol(library, "curl_easy_getinfo", a.easyGetinfo, missing) &
                       findSymbol(library, "curl_easy_strerror", a.easyStrerror, missing) &
                       findSymbol(library, "curl_slist_append", a.slistAppend, missing) &
                       findSymbol(library, "curl_slist_free_all", a.slistFreeAll, missing);
    if (!whole) {
        error = std::string("libcurl ") + missing;
        return std::nullopt;
    }
    // Has to succeed before any easy handle is made.
    if (globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        error = "libcurl could not start";
        return std::nullopt;
    }
    return a;
}

const CurlApi* curlApi(std::string& error) {
    return loadOnce<CurlApi>([](std::string& why) { return loadCurlApi("libcurl.so.4", why); }, error);
}

} // namespace fw
