#pragma once
// Libraries loaded when first needed rather than with the program: each one the program links
// is loaded, with all it needs, at every start, whether the run uses it or not.
#include <mutex>
#include <optional>
#include <string>

#include <dlfcn.h>

namespace fw {

/// Opens a library (kept loaded to the process's end); nullptr, with the reason in error.
inline void* openSharedLibrary(const char* name, std::string& error) {
    void* library = dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* why = dlerror();
        error = std::string(name) + " could not be loaded: " + (why ? why : "unknown reason");
    }
    return library;
}

/// Looks up one call; the first missing one is named in `missing`.
template <class F> bool findSymbol(void* library, const char* name, F& into, std::string& missing) {
    into = reinterpret_cast<F>(dlsym(library, name));
    if (!into && missing.empty()) missing = std::string("lacks ") + name;
    return into != nullptr;
}

/// The calls `load` finds, loaded once per process on the first call (from any thread) and kept;
/// nullptr, with the reason in `error`, when they cannot be loaded.
template <class Api, class Load> const Api* loadOnce(Load load, std::string& error) {
    static std::once_flag once;
    static std::optional<Api> loaded;
    static std::string why;
    std::call_once(once, [&] { loaded = load(why); });
    if (!loaded) {
        error = why;
        return nullptr;
    }
    return &*loaded;
}

} // namespace fw
