// Linked programs kept across runs, and the mipmap levels made on the CPU.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <unistd.h>

#include <epoxy/gl.h>

#include "RenderFixture.h"
#include "engine/render/Texture2D.h"
#include "engine/render/detail/ShaderProgram.h"

namespace {

namespace fs = std::filesystem;

const char* kVertex = "void main() { gl_Position = vec4(0.0, 0.0, 0.0, 1.0); }\n";
const char* kFragment = "uniform vec4 uTint;\nout vec4 o;\nvoid main() { o = uTint; }\n";

class ShaderCacheTest : public ::testing::Test {
  protected:
    // The process id in the name keeps test runs going on at the same time apart, and the first
    // removal clears what an earlier process with the same id left behind. The variable is set
    // here, before the test body builds its RenderWorld.
    ShaderCacheTest() : folder(fs::temp_directory_path() / ("fw-shadercache-" + std::to_string(::getpid()))) {
        fs::remove_all(folder);
        const char* old = std::getenv("FREEWHEEL_CACHE");
        // Copied at once, because the setenv below may invalidate the pointer getenv returned. An
        // unset variable is kept as an empty string, which the destructor turns back into unset.
        saved = old ? old : "";
        ::setenv("FREEWHEEL_CACHE", folder.c_str(), 1);
    }
    ~ShaderCacheTest() override {
        if (saved.empty())
            ::unsetenv("FREEWHEEL_CACHE");
        else
            ::setenv("FREEWHEEL_CACHE", saved.c_str(), 1);
        fs::remove_all(folder);
    }
    // Gives an empty list while the folder does not exist yet, where directory_iterator would
    // throw. The order of the entries is unspecified, so the tests compare counts and membership.
    std::vector<fs::path> stored() const {
        std::vector<fs::path> out;
        if (fs::exists(folder / "shaders"))
            for (const auto& e : fs::directory_iterator(folder / "shaders"))
                out.push_back(e.path());
        return out;
    }
    fs::path folder;
    std::string saved;
};

TEST_F(ShaderCacheTest, AProgramIsStoredOnceAndADamagedCopyIsCompiledAgain) {
    RenderWorld w;
    if (!w.renderer->openContext()) GTEST_SKIP() << "no OpenGL 3.3 context here";
    GLint formats = 0;
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    // With no binary format there is nothing to store, and the count below could not grow.
    if (formats == 0) GTEST_SKIP() << "this driver hands out no program binaries";

    const std::vector<fs::path> renderers = stored(); // the renderer's own programs
    const std::size_t before = renderers.size();
    fw::ShaderProgram first;
    ASSERT_TRUE(first.build("tint", kVertex, kFragment)) << first.error();
    ASSERT_EQ(stored().size(), before + 1);
    fs::path mine;
    // The new file is found by elimination: the one path that was not there before the build.
    for (const fs::path& p : stored())
        if (std::find(renderers.begin(), renderers.end(), p) == renderers.end()) mine = p;
    const int location = first.uniform("uTint");
    EXPECT_GE(location, 0);

    struct Case {
        const char* what;
        std::function<void(const fs::path&)> spoil;
    };
    // Each case spoils the file the previous build left at the same path, so a rebuild has to put
    // its copy back there and add no second file.
    const Case cases[] = {
        {"as stored", [](const fs::path&) {}},
        {"garbage after the format",
         [](const fs::path& f) {
             std::ofstream out(f, std::ios::binary | std::ios::trunc);
             out << "FMT!" << std::string(64, 'x');
         }},
        {"empty", [](const fs::path& f) { std::ofstream(f, std::ios::trunc); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.spoil(mine);
        fw::ShaderProgram again;
        ASSERT_TRUE(again.build("tint", kVertex, kFragment)) << again.error();
        EXPECT_GE(again.uniform("uTint"), 0);
        EXPECT_EQ(stored().size(), before + 1);
        // The empty case starts from 0 bytes, so a size above 8 shows that the build wrote the
        // file again.
        EXPECT_GT(fs::file_size(mine), 8u) << "a refused copy is replaced";
    }
    fw::ShaderProgram other;
    // Name and sources match the earlier builds, so the defines alone must lead to a separate
    // file.
    ASSERT_TRUE(other.build("tint", kVertex, kFragment, "#define OTHER\n"));
    EXPECT_EQ(stored().size(), before + 2) << "other defines, another program";
}

TEST(TextureLevels, EachSmallerLevelAveragesTheOneAbove) {
    RenderWorld w;
    if (!w.renderer->openContext()) GTEST_SKIP() << "no OpenGL 3.3 context here";
    // A 4 x 2 picture: the left half black, the right half white, one red texel.
    std::vector<std::uint8_t> rgba(4 * 2 * 4, 0);
    for (int y = 0; y < 2; ++y)
        for (int x = 2; x < 4; ++x)
            for (int c = 0; c < 4; ++c)
                rgba[(y * 4 + x) * 4 + c] = 255;
    // Red and alpha of the top left texel. Its three black neighbours keep alpha 0, so the 64
    // expected below also means colour is averaged without weighting by alpha: 255 / 4 = 63.75.
    rgba[0] = 255;
    rgba[3] = 255;
    auto token = std::make_shared<int>(0);
    fw::Texture2D t(rgba.data(), 4, 2, true, token);
    glBindTexture(GL_TEXTURE_2D, t.glName());
    std::vector<std::uint8_t> level1(2 * 1 * 4), level2(4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 1, GL_RGBA, GL_UNSIGNED_BYTE, level1.data());
    glGetTexImage(GL_TEXTURE_2D, 2, GL_RGBA, GL_UNSIGNED_BYTE, level2.data());
    EXPECT_EQ(level1[0], 64) << "one red texel of four";
    EXPECT_EQ(level1[1], 0);
    EXPECT_EQ(level1[4], 255) << "the white half stays white";
    EXPECT_EQ(level2[0], 160) << "(64 + 255) / 2, rounded";
    // Level 1 is 2 x 1, so this last texel averages two and not four: (0 + 255) / 2 = 127.5,
    // rounded up.
    EXPECT_EQ(level2[1], 128);
}

} // namespace
