/*
 * Loads a fixed list of GLSL files into a map from file name to text, which get then looks up
 * without copying. load stops at the first file that cannot be read or is too large, and keeps
 * those read before it, so the set is complete only after it returned true.
 */
#include "engine/render/detail/ShaderSources.h"

#include <fstream>

#include "engine/app/ReadLimited.h"

namespace fw {
namespace {

constexpr const char* kFiles[] = {
    "instance_inputs.glsl", "finish.glsl", "lit.vert",       "lit.frag",        "shadow_depth.vert",
    "shadow_depth.frag",    "sky.vert",    "sky.frag",       "fullscreen.vert", "upscale.frag",
    "bloom_prefilter.frag", "glow.frag",   "composite.frag", "draw2d.vert",     "draw2d.frag",
};
constexpr std::size_t kMaxBytes = 1u << 20;

} // namespace

bool ShaderSources::load(const std::filesystem::path& dir, std::string& error) {
    // Loading again ends the life of the texts that get handed out by reference before.
    files_.clear();
    for (const char* name : kFiles) {
        const std::filesystem::path path = dir / name;
        std::ifstream in(path, std::ios::binary);
        std::string text = in ? readLimited(in, kMaxBytes) : std::string();
        if (!in.is_open() || in.bad()) {
            error = "cannot read the shader " + path.string();
            return false;
        }
        if (text.size() > kMaxBytes) {
            error = "the shader " + path.string() + " is larger than 1 MiB";
            return false;
        }
        files_.emplace(name, std::move(text));
    }
    return true;
}

const std::string& ShaderSources::get(std::string_view file) const {
    // Static, so that the reference returned for an unknown name stays valid.
    static const std::string none;
    const auto it = files_.find(file);
    return it == files_.end() ? none : it->second;
}

} // namespace fw
