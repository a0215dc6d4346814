#pragma once
// The game's named clips: their recipes read from a clips file, each clip made on first use.
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/audio/detail/AudioClip.h"
#include "engine/audio/detail/ClipRecipe.h"

namespace fw {

class ClipLibrary {
  public:
    ClipLibrary() = default; // no clips
    /// Reads every recipe of a clips file ({"clips": {NAME: recipe}}); throws LoadError.
    static ClipLibrary fromJson(const nlohmann::json& j, std::string_view where);
    static ClipLibrary fromFile(const std::filesystem::path& file);
    /// The library of a clips file, read once per process and shared afterwards.
    static std::shared_ptr<const ClipLibrary> shared(const std::filesystem::path& file);

    bool has(std::string_view name) const;
    std::vector<std::string> names() const;                // sorted
    const ClipRecipe* recipe(std::string_view name) const; // nullptr when unknown
    /// The clip, synthesised the first time it is asked for; nullptr when unknown.
    std::shared_ptr<const AudioClip> clip(std::string_view name) const;
    /// The clip's format and length without its samples (the whole clip where it was made).
    std::shared_ptr<const AudioClip> outline(std::string_view name) const;
    /// Makes every clip now (loading screens, benchmarks).
    void makeAll() const;

  private:
    std::map<std::string, ClipRecipe, std::less<>> recipes_;
    mutable std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> made_;
    mutable std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> outlines_;
    mutable std::unique_ptr<std::mutex> mutex_ = std::make_unique<std::mutex>();
};

} // namespace fw
