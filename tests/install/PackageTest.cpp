// The Debian package: built by CPack from this build tree, its dependencies the runtime
// libraries (what the game loads only when needed included), and its files alone enough to run
// the game from a fresh folder.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

const fs::path kBuild = fs::path(FREEWHEEL_BINARY).parent_path();

struct Ran {
    int code;
    std::string out; // stdout and stderr
};

Ran sh(const std::string& cmd) {
    FILE* p = popen((cmd + " 2>&1").c_str(), "r");
    std::string out;
    std::array<char, 4096> buf{};
    while (std::size_t n = fread(buf.data(), 1, buf.size(), p))
        out.append(buf.data(), n);
    const int status = pclose(p);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

TEST(PackageTest, DebianPackageNamesItsRuntimeLibrariesAndRunsFromItsFilesAlone) {
    const fs::path scratch = fs::temp_directory_path() / ("freewheel-package-" + std::to_string(::getpid()));
    fs::remove_all(scratch);
    fs::create_directories(scratch);
    Ran built = sh("cpack -G DEB --config '" + (kBuild / "CPackConfig.cmake").string() + "' -B '" +
                   scratch.string() + "'");
    ASSERT_EQ(built.code, 0) << built.out;
    fs::path package;
    for (const auto& e : fs::directory_iterator(scratch))
        if (e.path().extension() == ".deb") package = e.path();
    ASSERT_FALSE(package.empty()) << built.out;
    EXPECT_EQ(package.filename().string().rfind("freewheel_" FREEWHEEL_VERSION "_", 0), 0u) << package;

    const std::string depends = sh("dpkg-deb -f '" + package.string() + "' Depends").out;
    // What the programs link, found by dpkg-shlibdeps, and what they load by name when first needed.
    for (const char* runtime :
         {"libsdl2-2.0-0", "libbullet", "libsqlite3-0", "libepoxy0", "libcurl4", "libsdl2-ttf-2.0-0",
          "libfontconfig1", "fonts-wqy-microhei", "libgl1", "libegl1"})
        EXPECT_THAT(depends, HasSubstr(runtime));
    EXPECT_THAT(depends, Not(HasSubstr("-dev")));

    // A fresh folder with the package's files and nothing else.
    const fs::path root = scratch / "root";
    ASSERT_EQ(sh("dpkg-deb -x '" + package.string() + "' '" + root.string() + "'").code, 0);
    EXPECT_THAT(sh("cat '" + (root / "usr/lib/systemd/user/freewheel-services.service").string() + "'").out,
                HasSubstr("ExecStart=/usr/bin/freewheel-services"));
    Ran run = sh("cd '" + scratch.string() + "' && env -u FREEWHEEL_ASSETS XDG_STATE_HOME='" +
                 (scratch / "state").string() + "' '" + (root / "usr/bin/freewheel").string() +
                 "' --headless --scene GamePlay --seconds 1 --prefs p.db");
    EXPECT_EQ(run.code, 0) << run.out;
    fs::remove_all(scratch);
}

} // namespace
