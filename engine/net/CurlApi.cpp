/*
 * Binds libcurl at run time and hands out a table of its functions. curlApi runs loadCurlApi on
 * the first call and keeps either the table or the reason for the failure; loadCurlApi opens the
 * library, looks up each function through find and starts libcurl before the table is returned.
 */
#include "engine/net/CurlApi.h"

#include <mutex>

#include <dlfcn.h>

namespace fw {
namespace {

template <class F> bool find(void* library, const char* name, F& into, std::string& error) {
    into = reinterpret_cast<F>(dlsym(library, name));
    // The first failed lookup sets the message; later ones find it filled and leave it.
    if (!into && error.empty()) error = std::string("libcurl lacks ") + name;
    return into != nullptr;
}

} // namespace

std::optional<CurlApi> loadCurlApi(const char* name, std::string& error) {
    // Kept loaded to the process's end: its global state must outlive every request.
    void* library = dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        // dlerror may return null, which a std::string must not be built from.
        const char* why = dlerror();
        error = std::string("libcurl could not be loaded: ") + (why ? why : "unknown reason");
        return std::nullopt;
    }
    decltype(&curl_global_init) globalInit = nullptr;
    CurlApi a;
    std::string missing;
    // A single & looks up every name even after one has failed.
    const bool whole = find(library, "curl_global_init", globalInit, missing) &
                       find(library, "curl_easy_init", a.easyInit, missing) &
                       find(library, "curl_easy_cleanup", a.easyCleanup, missing) &
                       find(library, "curl_easy_setopt", a.easySetopt, missing) &
                       find(library, "curl_easy_perform", a.easyPerform, missing) &
                       find(library, "curl_easy_getinfo", a.easyGetinfo, missing) &
                       find(library, "curl_easy_strerror", a.easyStrerror, missing) &
                       find(library, "curl_slist_append", a.slistAppend, missing) &
                       find(library, "curl_slist_free_all", a.slistFreeAll, missing);
    if (!whole) {
        error = missing;
        return std::nullopt;
    }
    if (globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        error = "libcurl could not start";
        return std::nullopt;
    }
    return a;
}

const CurlApi* curlApi(std::string& error) {
    static std::once_flag once;
    static std::optional<CurlApi> loaded;
    static std::string why;
    // Other threads wait here until the first is done. A failure is kept too: later calls get the
    // same reason and do not try again.
    std::call_once(once, [] { loaded = loadCurlApi("libcurl.so.4", why); });
    if (!loaded) {
        error = why;
        return nullptr;
    }
    return &*loaded;
}

} // namespace fw
