// The tween demo scene drawn by the renderer: its menu panel is caught half-way through its
// slide, then at rest. It lives with the other screenshot checks, whose suite opens a graphics
// context (see CMakeLists.txt on the leak check there).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "engine/render/Image.h"
#include "engine/render/RenderModule.h"
#include "engine/scene/Runtime.h"
#include "engine/ui/UiModule.h"
#include "game/host/HostComponents.h"
#include "game/uikit/UikitComponents.h"

namespace {

// The share of the pixels of a rectangle (y counted from the bottom) that have the colour.
double shareNear(const fw::Image& img, int x0, int y0, int x1, int y1, const fw::Color& c) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const fw::Color p = img.at(x, img.height - 1 - y);
            n += std::abs(p.r - c.r) < 0.06f && std::abs(p.g - c.g) < 0.06f && std::abs(p.b - c.b) < 0.06f;
        }
    return static_cast<double>(n) / ((x1 - x0) * (y1 - y0));
}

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
