// The UI demo scene drawn by the renderer: Chinese and Latin text and a half-filled radial image.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "Pixels.h"
#include "engine/render/Image.h"
#include "engine/render/RenderModule.h"
#include "engine/scene/Runtime.h"
#include "engine/ui/UiModule.h"

namespace {

using uitest::countNear;

TEST(UiScreenshot, DemoSceneShowsTextsAndAHalfFilledRadialImage) {
    fw::Runtime rt;
    rt.log().setEcho(false);
    rt.setHeadless(true);
    fw::registerRenderComponents(rt.classes());
    fw::registerUiComponents(rt.classes());
    fw::RenderOptions options;
    options.headless = true;
    options.pictures = true;
    fw::Renderer& renderer = fw::installRenderer(rt, options);
    fw::installUi(rt);
    rt.scenes().switchNow("UiDemo");
    rt.runFor(0.1);
    if (!renderer.openContext()) GTEST_SKIP() << "no graphics context here";

    const char* dir = std::getenv("FREEWHEEL_SHOTS");
    const std::filesystem::path shot = std::filesystem::path(dir ? dir : ::testing::TempDir()) / "UiDemo.png";
    ASSERT_TRUE(renderer.saveScreenshot(shot.string())) << shot;
    std::cout << "UI demo screenshot: " << shot.string() << "\n";
    fw::Image img = fw::readPng(shot);
    ASSERT_EQ(img.width, 1280);
    ASSERT_EQ(img.height, 720);

    // The timer (x 100..320, y 300..520) is filled clockwise from the top: its right half only.
    const fw::Color fill{1, 0.55f, 0.15f, 1}, back{0.25f, 0.28f, 0.38f, 1};
    EXPECT_GT(countNear(img, 215, 320, 300, 500, fill), 85 * 180 * 9 / 10);
    EXPECT_EQ(countNear(img, 120, 320, 205, 500, fill), 0);
    EXPECT_GT(countNear(img, 120, 380, 205, 440, back), 85 * 60 * 9 / 10);

    // The title "你好，骑手" (around x 460..820, y 590..670) is drawn in its colour.
    EXPECT_GT(countNear(img, 440, 585, 840, 675, {1, 0.93f, 0.6f, 1}, 0.1f), 2000);
    // Latin and Chinese on the subtitle line (y 530..580).
    EXPECT_GT(countNear(img, 140, 530, 1140, 580, {0.85f, 0.9f, 1, 1}, 0.1f), 1000);
}

} // namespace
