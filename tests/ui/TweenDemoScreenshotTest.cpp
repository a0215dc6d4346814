// The tween demo scene drawn by the renderer: its menu panel is caught half-way through its
// slide, then at rest. It lives with the other screenshot checks, whose suite opens a graphics
// context (see CMakeLists.txt on the leak check there).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "Pixels.h"
#include "engine/render/Image.h"
#include "engine/render/RenderModule.h"
#include "engine/scene/Runtime.h"
#include "engine/ui/UiModule.h"
#include "game/host/HostComponents.h"
#include "game/uikit/UikitComponents.h"

namespace {

using uitest::shareNear;

TEST(TweenDemoScreenshot, TheMenuPanelHalfWayThroughItsSlideAndAtRest) {
    fw::Runtime rt;
    rt.log().setEcho(false);
    rt.setHeadless(true);
    fw::registerRenderComponents(rt.classes());
    fw::registerUiComponents(rt.classes());
    registerUikitComponents(rt.classes());
    registerHostComponents(rt.classes());
    fw::RenderOptions options;
    options.headless = true;
    options.pictures = true;
    fw::Renderer& renderer = fw::installRenderer(rt, options);
    fw::installUi(rt);
    rt.scenes().switchNow("TweenDemo");
    rt.runFor(0.6);
    if (!renderer.openContext()) GTEST_SKIP() << "no graphics context here";

    const char* dir = std::getenv("FREEWHEEL_SHOTS");
    const std::filesystem::path shots(dir ? dir : ::testing::TempDir());
    const auto shoot = [&](const std::string& name) {
        const std::filesystem::path shot = shots / name;
        EXPECT_TRUE(renderer.saveScreenshot(shot.string())) << shot;
        std::cout << "tween demo screenshot: " << shot.string() << "\n";
        return fw::readPng(shot);
    };

    // The panel (teal, 440 wide) rests with its centre at x 310 and comes in from x -515 on an
    // in-out curve over 1.2 s: at 0.6 s its centre is at x 62, its right margin near x 240..280.
    const fw::Color teal{0.13f, 0.66f, 0.6f, 1};
    const fw::Image half = shoot("TweenDemo-half.png");
    ASSERT_EQ(half.width, 1280);
    EXPECT_GT(shareNear(half, 240, 200, 275, 400, teal), 0.9) << "the panel's right margin, half-way in";
    EXPECT_LT(shareNear(half, 300, 200, 520, 400, teal), 0.01) << "nothing of it where it will rest";

    rt.runFor(1.0);
    const fw::Image rest = shoot("TweenDemo-rest.png");
    EXPECT_GT(shareNear(rest, 485, 200, 525, 400, teal), 0.9) << "the right margin at rest";
}

} // namespace
