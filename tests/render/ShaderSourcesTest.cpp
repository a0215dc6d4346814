// The renderer's GLSL lives in files under the asset folder's shaders/: every one is read when a
// context opens, and an asset folder without them leaves a clear reason and no picture.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/render/Image.h"
#include "engine/render/RenderModule.h"
#include "engine/render/Renderer.h"
#include "engine/render/detail/ShaderSources.h"
#include "engine/scene/Runtime.h"
#include "support/TempAssets.h"

namespace {

namespace fs = std::filesystem;
const fs::path kShaders = fs::path(FREEWHEEL_ASSETS) / "shaders";

TEST(ShaderSources, TheAssetFolderHoldsEveryShader) {
    fw::ShaderSources sources;
    std::string error;
    ASSERT_TRUE(sources.load(kShaders, error)) << error;
    for (const char* file : {"lit.vert", "lit.frag", "sky.frag", "composite.frag", "draw2d.frag"})
        EXPECT_NE(sources.get(file).find("void main()"), std::string::npos) << file;
    // Searched for a function instead of a main, unlike the stage files above.
    EXPECT_NE(sources.get("finish.glsl").find("vec3 finishColor("), std::string::npos);
    // An unknown name yields empty text and no failure, so a caller has to check for it.
    EXPECT_TRUE(sources.get("nothing.frag").empty());
}

TEST(ShaderSources, AMissingOrUnreadableFileIsNamed) {
    // Both rounds start from a full copy, so glow.frag is the only thing that can make the load
    // fail. The folder round matters because the path then exists, and on some systems even opens,
    // yet gives no text.
    for (const bool folderInstead : {false, true}) {
        SCOPED_TRACE(folderInstead ? "a folder where the file should be" : "a file missing");
        testsupport::TempAssets assets;
        fs::copy(kShaders, assets.path() / "shaders");
        // Removed in both rounds, since create_directory cannot replace an existing file.
        fs::remove(assets.path() / "shaders/glow.frag");
        if (folderInstead) fs::create_directory(assets.path() / "shaders/glow.frag");
        fw::ShaderSources sources;
        std::string error;
        EXPECT_FALSE(sources.load(assets.path() / "shaders", error));
        EXPECT_NE(error.find("glow.frag"), std::string::npos) << error;
    }
}

// Nothing is copied into the temporary assets here, unlike in the test above, so the renderer
// finds no shaders to read. The failure has to surface as a refused capture and a log line, while
// the frame itself still runs to its end.
TEST(ShaderSources, ARendererWithoutThemDrawsNothingAndSaysWhy) {
    testsupport::TempAssets assets;
    fw::Runtime rt(assets.dir());
    rt.log().setEcho(false);
    rt.setHeadless(true);
    fw::RenderOptions options;
    options.headless = true;
    options.pictures = true;
    fw::Renderer& renderer = fw::installRenderer(rt, options);
    rt.runFrame(1.0f / 60);
    fw::Image picture;
    EXPECT_FALSE(renderer.capture(picture));
    bool told = false;
    // Turning the echo off above does not stop lines from being kept, so the reason can be looked
    // up here. Matching part of a line leaves the rest of the wording free.
    for (const auto& line : rt.log().lines())
        told = told || line.find("cannot read the shader") != std::string::npos;
    EXPECT_TRUE(told);
}

} // namespace
