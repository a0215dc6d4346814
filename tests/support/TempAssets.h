#pragma once
// A temporary asset folder for a test, removed afterwards.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace testsupport {

class TempAssets {
  public:
    TempAssets() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "freewheel-assets-XXXXXX").string();
        dir_ = mkdtemp(tmpl.data());
        std::filesystem::create_directories(dir_ / "scenes");
        std::filesystem::create_directories(dir_ / "templates");
        // Sounds are the game's unless a test writes its own: the asset folder alone decides.
        std::filesystem::create_directories(dir_ / "audio");
        std::filesystem::copy_file(std::filesystem::path(FREEWHEEL_ASSETS) / "audio/clips.json",
                                   dir_ / "audio/clips.json");
    }
    ~TempAssets() { std::filesystem::remove_all(dir_); }
    TempAssets(const TempAssets&) = delete;
    TempAssets& operator=(const TempAssets&) = delete;

    /// Writes a file below the folder, making its folders as needed.
    void write(const std::string& relative, const std::string& text) const {
        const auto file = dir_ / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }
    std::string dir() const { return dir_.string(); }
    const std::filesystem::path& path() const { return dir_; }

  private:
    std::filesystem::path dir_;
};

} // namespace testsupport
