#pragma once
// The renderer's GLSL, one file per stage or shared piece under the asset folder's shaders/,
// read when the renderer opens its context (before the first picture).
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace fw {

class ShaderSources {
  public:
    /// Reads every file the renderer builds from; false (error names the file and why) when one
    /// is missing, unreadable or implausibly large.
    bool load(const std::filesystem::path& dir, std::string& error);
    /// The text of a file read by load ("lit.frag"); empty for any other name.
    const std::string& get(std::string_view file) const;

  private:
    std::map<std::string, std::string, std::less<>> files_;
};

} // namespace fw
