#include "engine/net/CurlApi.h"

#include <mutex>

#include <dlfcn.h>

namespace fw {
namespace {

struct Loaded {
    CurlApi api;
    std::string error; // empty when api is whole
};

template <class F> bool find(void* library, const char* name, F& into, std::string& error) {
    into = reinterpret_cast<F>(dlsym(library, name));
    if (!into && error.empty()) error = std::string("libcurl lacks ") + name;
    return into != nullptr;
}

Loaded load() {
    Loaded l;
    // Kept loaded to the process's end: its global state must outlive every request.
    void* library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* why = dlerror();
        l.error = std::string("libcurl could not be loaded: ") + (why ? why : "unknown reason");
        return l;
    }
    decltype(&curl_global_init) globalInit = nullptr;
    CurlApi& a = l.api;
    const bool whole = find(library, "curl_global_init", globalInit, l.error) &
                       find(library, "curl_easy_init", a.easyInit, l.error) &
                       find(library, "curl_easy_cleanup", a.easyCleanup, l.error) &
                       find(library, "curl_easy_setopt", a.easySetopt, l.error) &
                       find(library, "curl_easy_perform", a.easyPerform, l.error) &
                       find(library, "curl_easy_getinfo", a.easyGetinfo, l.error) &
                       find(library, "curl_easy_strerror", a.easyStrerror, l.error) &
                       find(library, "curl_slist_append", a.slistAppend, l.error) &
                       find(library, "curl_slist_free_all", a.slistFreeAll, l.error);
    if (whole && globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) l.error = "libcurl could not start";
    return l;
}

} // namespace

const CurlApi* curlApi(std::string& error) {
    static std::once_flag once;
    static Loaded loaded;
    std::call_once(once, [] { loaded = load(); });
    if (!loaded.error.empty()) {
        error = loaded.error;
        return nullptr;
    }
    return &loaded.api;
}

} // namespace fw
