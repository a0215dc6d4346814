#pragma once
// Libraries loaded when first needed rather than with the program: each one the program links
// is loaded, with all it needs, at every start, whether the run uses it or not.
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

} // namespace fw
