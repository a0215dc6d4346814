/*
 * Serves clips by name from a table of parsed recipes. The whole clips file is parsed when the
 * library is built, so a bad recipe fails at load, while samples are made when a clip or outline
 * is first asked for and then kept as shared pointers. The recipe table does not change after
 * loading and is read without a lock; the made clips and outlines are filled in by const methods
 * and are guarded by the mutex.
 */
#include "engine/audio/detail/ClipLibrary.h"

#include <nlohmann/json.hpp>

#include "engine/audio/detail/ClipCache.h"
#include "engine/audio/detail/ClipSynth.h"
#include "engine/reflect/JsonFile.h"

namespace fw {

ClipLibrary ClipLibrary::fromJson(const nlohmann::json& j, std::string_view where) {
    auto clips = j.is_object() ? j.find("clips") : j.end();
    if (clips == j.end() || !clips->is_object())
        throw LoadError(std::string(where) + ": expected an object with member \"clips\"");
    ClipLibrary lib;
    for (auto it = clips->begin(); it != clips->end(); ++it) {
        if (it.key().empty()) throw LoadError(std::string(where) + ": a clip without a name");
        lib.recipes_.emplace(it.key(), parseClipRecipe(it.key(), it.value(), where));
    }
    return lib;
}

ClipLibrary ClipLibrary::fromFile(const std::filesystem::path& file) {
    return fromJson(readJsonFile(file), file.string());
}

std::shared_ptr<const ClipLibrary> ClipLibrary::shared(const std::filesystem::path& file) {
    // Every runtime of a process (tests make many) shares the clips made so far.
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<const ClipLibrary>> cache;
    std::error_code ec;
    // The canonical path lets different spellings of one file share a library.
    auto key = std::filesystem::weakly_canonical(file, ec).string();
    if (ec) key = file.string();
    std::lock_guard lock(mutex);
    auto& slot = cache[key];
    // If loading throws, the slot stays null and the next call tries again.
    if (!slot) slot = std::make_shared<const ClipLibrary>(fromFile(file));
    return slot;
}

bool ClipLibrary::has(std::string_view name) const {
    return recipes_.find(name) != recipes_.end();
}

std::vector<std::string> ClipLibrary::names() const {
    std::vector<std::string> out;
    for (const auto& [name, r] : recipes_)
        out.push_back(name);
    return out;
}

const ClipRecipe* ClipLibrary::recipe(std::string_view name) const {
    auto it = recipes_.find(name);
    return it == recipes_.end() ? nullptr : &it->second;
}

std::shared_ptr<const AudioClip> ClipLibrary::clip(std::string_view name) const {
    auto r = recipes_.find(name);
    if (r == recipes_.end()) return nullptr;
    std::lock_guard lock(*mutex_);
    auto& slot = made_[r->first];
    // The lock is held while the clip is made, so threads asking for the same clip make it once.
    if (!slot) slot = std::make_shared<const AudioClip>(makeClip(r->second));
    return slot;
}

std::shared_ptr<const AudioClip> ClipLibrary::outline(std::string_view name) const {
    auto r = recipes_.find(name);
    if (r == recipes_.end()) return nullptr;
    std::lock_guard lock(*mutex_);
    // A null entry can remain from a makeClip() that threw, hence the second test.
    if (auto made = made_.find(r->first); made != made_.end() && made->second) return made->second;
    auto& slot = outlines_[r->first];
    if (!slot) slot = std::make_shared<const AudioClip>(makeClipOutline(r->second));
    return slot;
}

void ClipLibrary::makeAll() const {
    for (const auto& [name, r] : recipes_)
        clip(name);
}

} // namespace fw
