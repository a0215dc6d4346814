// Pictures drawn offscreen: lit shapes where they stand, the renderer's switches, the image
// effects, the UI pass, and the demo scene written as a PNG to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>

#include <epoxy/gl.h>

#include "RenderFixture.h"
#include "engine/render/Bloom.h"
#include "engine/render/Draw2D.h"
#include "engine/render/RenderBenchmark.h"
#include "engine/render/VignetteGrading.h"
#include "engine/render/detail/PostChain.h"
#include "engine/ui/detail/Draw2DPainter.h"

using fw::Color;
using fw::Image;

namespace {

std::filesystem::path shotPath(const std::string& name) {
    const char* dir = std::getenv("FREEWHEEL_SHOTS");
    return std::filesystem::path(dir ? dir : ::testing::TempDir()) / name;
}

// Pixels in a window-space rectangle that differ from a colour by more than a margin.
int countDifferent(const Image& img, int x0, int y0, int x1, int y1, const Color& c, float margin = 0.15f) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            n += difference(pixel(img, x, y), c) > margin;
    return n;
}

Color average(const Image& img, int x0, int y0, int x1, int y1) {
    Color sum{0, 0, 0, 0};
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const Color p = pixel(img, x, y);
            sum.r += p.r, sum.g += p.g, sum.b += p.b;
        }
    const float n = static_cast<float>((x1 - x0) * (y1 - y0));
    return {sum.r / n, sum.g / n, sum.b / n, 1};
}

// A camera at -z looking at the origin over a plain background, a sun from the upper left.
void plainStage(RenderWorld& w) {
    fw::Camera& cam = w.camera({0, 0, -10});
    cam.clearMode = fw::ClearMode::SolidColor;
    cam.backgroundColor = {0.1f, 0.1f, 0.1f, 1};
    cam.allowHDR = false;
    w.sun({30, 30, 0});
    w.addMaterial("White", {0.9f, 0.9f, 0.9f, 1});
    w.addMaterial("Red", {0.9f, 0.1f, 0.1f, 1});
    w.addMaterial("Blue", {0.1f, 0.2f, 0.9f, 1});
}

TEST_F(RenderShot, ALitBoxStandsWhereItIsAndTheScreenshotIsWindowSized) {
    plainStage(w);
    w.shape("Box", "Box", "White", {0, 0, 0}, {2, 2, 2});
    const Color bg{0.1f, 0.1f, 0.1f, 1};
    // Every level takes its own way to the picture: straight, through the composite pass, or
    // through a multisampled target.
    for (int level = 0; level < static_cast<int>(w.renderer->quality().levels.size()); ++level) {
        SCOPED_TRACE(w.renderer->quality().levels[static_cast<std::size_t>(level)].name);
        w.renderer->setQualityLevel(level);
        const auto path = shotPath("render_box_" + std::to_string(level) + ".png");
        ASSERT_TRUE(w.renderer->saveScreenshot(path.string()));
        const Image img = fw::readPng(path);
        ASSERT_EQ(img.width, 1280);
        ASSERT_EQ(img.height, 720);
        // The box spans about 2 / (2 * 10 * tan 30deg) of the height around the centre.
        EXPECT_GT(countDifferent(img, 600, 320, 680, 400, bg), 80 * 80 * 95 / 100);
        EXPECT_EQ(countDifferent(img, 0, 0, 200, 200, bg, 0.05f), 0) << "the corners show the background";
        EXPECT_GT(brightness(pixel(img, 640, 360)), 0.4f) << "its face towards the sun and camera is lit";
        EXPECT_GT(w.renderer->stats().instances, 0);
    }
}

TEST_F(RenderShot, PlusXIsOnTheRightAndPlusYIsUp) {
    plainStage(w);
    w.shape("Red", "Box", "Red", {3, 0, 0});
    w.shape("Blue", "Sphere", "Blue", {0, 3, 0});
    const Image img = w.shot();
    // At 10 m with a 60 degree view, a metre is about 62 pixels: the box spans x 796..858, the
    // sphere y 516..578.
    const Color right = average(img, 812, 345, 842, 375), up = average(img, 630, 535, 650, 560);
    EXPECT_GT(right.r, right.b + 0.2f) << "the red box at +x is drawn right of centre";
    EXPECT_GT(up.b, up.r + 0.2f) << "the blue sphere at +y is drawn above the centre";
    EXPECT_LT(brightness(average(img, 360, 340, 400, 380)), 0.15f) << "nothing at -x";
}

TEST_F(RenderShot, ADisabledRendererDrawsNothing) {
    plainStage(w);
    fw::MeshRenderer& box = w.shape("Box", "Box", "White", {0, 0, 0}, {2, 2, 2});
    box.setEnabled(false);
    const Image off = w.shot();
    EXPECT_EQ(countDifferent(off, 560, 280, 720, 440, {0.1f, 0.1f, 0.1f, 1}, 0.05f), 0);
    box.setEnabled(true);
    EXPECT_GT(countDifferent(w.shot(), 560, 280, 720, 440, {0.1f, 0.1f, 0.1f, 1}), 1000);
}

TEST_F(RenderShot, ATintOnOneRenderersCopyColoursOnlyThatOne) {
    plainStage(w);
    fw::MeshRenderer& left = w.shape("Left", "Box", "White", {-2, 0, 0}, {2, 2, 2});
    w.shape("Right", "Box", "White", {2, 0, 0}, {2, 2, 2});
    left.setColor("_TintColor", {1, 0.1f, 0.1f, 1});
    const Image img = w.shot();
    const Color l = average(img, 470, 340, 500, 380), r = average(img, 780, 340, 810, 380);
    EXPECT_GT(l.r, l.g + 0.3f);
    EXPECT_NEAR(r.r, r.g, 0.05f) << "the other box stays white";
}

TEST_F(RenderShot, TheFieldOfViewChangesTheSizeOnScreen) {
    plainStage(w);
    w.shape("Box", "Box", "White", {0, 0, 0}, {2, 2, 2});
    const Color bg{0.1f, 0.1f, 0.1f, 1};
    fw::Camera* cam = fw::Camera::main(w.rt);
    cam->fieldOfView = 30;
    const int narrow = countDifferent(w.shot(), 0, 0, 1280, 720, bg);
    cam->fieldOfView = 90;
    const int wide = countDifferent(w.shot(), 0, 0, 1280, 720, bg);
    // The box's height on screen goes with 1 / tan(fov / 2): about 3.7 times, so its area about 14 times.
    EXPECT_GT(narrow, wide * 10);
}

// Looking straight down at a white ground from 20 m, the sun 60 degrees high towards +z: a
// caster's shadow lies 0.58 m further along +z for each metre of its height.
struct ShadowStage {
    fw::Camera* camera = nullptr;
    explicit ShadowStage(RenderWorld& w) {
        camera = &w.camera({0, 20, 0}, {90, 0, 0});
        camera->clearMode = fw::ClearMode::SolidColor;
        camera->allowHDR = false;
        w.sun({60, 0, 0}).shadowDistance = 60;
        w.addMaterial("Ground", {0.9f, 0.9f, 0.9f, 1});
        w.addMaterial("Caster", {0.9f, 0.2f, 0.2f, 1});
        w.shape("Ground", "Plane", "Ground", {0, 0, 0}, {6, 1, 6});
    }
    // The ground's brightness around where a caster at p throws the shadow of its centre.
    float groundAt(const Image& img, const fw::Vec3& p) const {
        const float along = p.y / std::tan(fw::kPi / 3);
        const fw::Vec3 s = camera->worldToScreenPoint({p.x, 0, p.z + along}, img.width, img.height);
        const int x = static_cast<int>(s.x), y = static_cast<int>(s.y);
        return brightness(average(img, x - 6, y - 6, x + 6, y + 6));
    }
};

TEST_F(RenderShot, ACasterShadowsTheGroundEvenFromOutsideThePicture) {
    ShadowStage stage(w);
    struct Case {
        const char* what;
        fw::Vec3 at;
    };
    const Case cases[] = {
        {"in the picture", {-4, 3, 0}},
        // 4 m under the camera and 14 m beside the view's edge, its shadow falls into the view.
        {"outside the picture", {0, 16, -14.5f}},
    };
    for (int level : {0, 1}) {
        w.renderer->setQualityLevel(level);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " at level " + std::to_string(level));
            fw::MeshRenderer& caster = w.shape("Caster", "Box", "Caster", c.at, {2, 2, 2});
            const Image shadowed = w.shot();
            caster.setEnabled(false);
            const Image open = w.shot();
            EXPECT_LT(stage.groundAt(shadowed, c.at), stage.groundAt(open, c.at) - 0.2f);
        }
    }
}

TEST_F(RenderShot, APictureTakenAfterFramesInARowShowsTheShadowWhereTheCasterIsNow) {
    ShadowStage stage(w);
    const fw::Vec3 before{-5, 3, 0}, after{5, 3, 0};
    fw::MeshRenderer& caster = w.shape("Caster", "Box", "Caster", before, {2, 2, 2});
    for (int i = 0; i < 3; ++i)
        w.renderer->timedFrame();
    caster.transform().setPosition(after);
    const Image img = w.shot();
    EXPECT_LT(stage.groundAt(img, after), stage.groundAt(img, before) - 0.2f);
}

TEST_F(RenderShot, ImageEffectsSwitchWithTheirEnabledFlags) {
    plainStage(w);
    w.renderer->setQualityLevel(0); // no edge smoothing: without bloom the scene finishes its own colours
    w.renderer->setSoftwareRasterizer(false); // light of 3 kept in floats (8 bits keep up to 2)
    fw::Camera* cam = fw::Camera::main(w.rt);
    cam->backgroundColor = {0.5f, 0.5f, 0.5f, 1};
    cam->allowHDR = true;
    w.renderer->materials().add(std::make_shared<fw::Material>("Glow"));
    w.renderer->material("Glow")->setColor("_EmissionColor", {3, 3, 3, 1});
    w.shape("Lamp", "Sphere", "Glow", {0, 0, 0});
    auto* bloom = cam->gameObject().addComponent<fw::Bloom>();
    auto* grading = cam->gameObject().addComponent<fw::VignetteGrading>();
    grading->vignette = 0.8f;
    bloom->setEnabled(false);
    grading->setEnabled(false);
    const Image plain = w.shot();

    bloom->setEnabled(true);
    const Image glowing = w.shot();
    // Around the lamp (radius about 31 pixels) the glow brightens the grey background.
    EXPECT_GT(brightness(pixel(glowing, 640, 420)), brightness(pixel(plain, 640, 420)) + 0.05f);
    EXPECT_NEAR(brightness(pixel(glowing, 30, 30)), brightness(pixel(plain, 30, 30)), 0.02f)
        << "far away no glow";

    bloom->setEnabled(false);
    grading->setEnabled(true);
    const Image vignetted = w.shot();
    EXPECT_LT(brightness(pixel(vignetted, 5, 5)), brightness(pixel(plain, 5, 5)) - 0.15f) << "dark corners";
    EXPECT_NEAR(brightness(pixel(vignetted, 640, 200)), brightness(pixel(plain, 640, 200)), 0.08f);

    // With bloom on the grading happens in the composite pass instead; it must look the same.
    bloom->threshold = 100;
    bloom->setEnabled(true);
    const Image composited = w.shot();
    EXPECT_NEAR(brightness(pixel(composited, 5, 5)), brightness(pixel(vignetted, 5, 5)), 0.02f);
    EXPECT_NEAR(brightness(pixel(composited, 640, 200)), brightness(pixel(vignetted, 640, 200)), 0.02f);

    bloom->setEnabled(false);
    grading->setEnabled(false);
    const Image again = w.shot();
    EXPECT_NEAR(brightness(pixel(again, 5, 5)), brightness(pixel(plain, 5, 5)), 0.01f)
        << "switched off again";
}

TEST_F(RenderShot, ALowerRenderingResolutionStillFillsTheWindow) {
    plainStage(w);
    w.shape("Box", "Box", "White", {0, 0, 0}, {2, 2, 2});
    w.renderer->setResolution(640, 360, false);
    EXPECT_EQ(w.renderer->renderWidth(), 640);
    for (int level = 0; level < static_cast<int>(w.renderer->quality().levels.size()); ++level) {
        SCOPED_TRACE(w.renderer->quality().levels[static_cast<std::size_t>(level)].name);
        w.renderer->setQualityLevel(level);
        const Image img = w.shot();
        ASSERT_EQ(img.width, 1280);
        EXPECT_GT(countDifferent(img, 600, 320, 680, 400, {0.1f, 0.1f, 0.1f, 1}), 80 * 80 * 9 / 10);
        EXPECT_EQ(countDifferent(img, 0, 0, 200, 200, {0.1f, 0.1f, 0.1f, 1}, 0.05f), 0);
    }
}

TEST_F(RenderShot, TheUiPassDrawsOverTheSceneInWindowPixels) {
    plainStage(w);
    w.shape("Box", "Box", "White", {0, 0, 0}, {2, 2, 2});
    std::shared_ptr<fw::Texture2D> checker;
    w.renderer->setUiPass([&](fw::Draw2D& d) {
        d.drawImage({0, 0, 100, 50}, {0, 1, 0, 1}, nullptr); // bottom-left corner
        if (!checker) {
            const fw::Image img = fw::makeCheckerImage(4, 2, {1, 1, 1, 1}, {0, 0, 0, 1});
            checker = d.createTexture(img.rgba.data(), img.width, img.height, false);
        }
        d.drawImage({600, 320, 80, 80}, {1, 0, 0, 0.5f}, checker.get()); // half see-through, over the box
    });
    const Image img = w.shot();
    ASSERT_NE(checker, nullptr);
    EXPECT_EQ(countDifferent(img, 0, 0, 100, 50, {0, 1, 0, 1}, 0.05f), 0);
    EXPECT_GT(countDifferent(img, 100, 50, 200, 100, {0, 1, 0, 1}, 0.5f), 100 * 50 - 1)
        << "only the rectangle";
    // The checker's white cells tint the box red by half; its top row is the picture's first row.
    const Color topLeft = pixel(img, 610, 390), bottomLeft = pixel(img, 610, 330);
    EXPECT_GT(topLeft.r, topLeft.g + 0.2f) << "white cell, top left";
    EXPECT_LT(bottomLeft.r, topLeft.r - 0.2f) << "black cell, bottom left";
}

TEST(RenderWindow, DrawsTheSamePictureIntoAWindow) {
    // Under SDL's offscreen driver a "window" has a default framebuffer of its own, so the
    // windowed path (the scene drawn at the window's size, then onto the window, presenting) runs
    // here too. The window asks for no depth buffer: a near box still hides a far one drawn after it.
    fw::Runtime rt;
    rt.log().setEcho(false);
    fw::registerRenderComponents(rt.classes());
    fw::RenderOptions options;
    options.headless = false;
    fw::Renderer& r = fw::installRenderer(rt, options);
    if (!r.hasContext()) GTEST_SKIP() << "no window with an OpenGL 3.3 context here";
    r.setTargetFrameRate(0);
    fw::GameObject& cam = rt.createObject("Camera");
    cam.transform().setPosition({0, 0, -10});
    cam.addComponent<fw::Camera>()->clearMode = fw::ClearMode::SolidColor;
    auto m = std::make_shared<fw::Material>("White");
    r.materials().add(m);
    auto* box = rt.createObject("Box").addComponent<fw::MeshRenderer>();
    box->setMaterial("White");
    box->setColor("_TintColor", {1, 0.1f, 0.1f, 1});
    // Far behind it and larger, drawn later (a run draws its nearest first).
    fw::GameObject& far = rt.createObject("Far");
    far.transform().setPosition({0, 0, 5});
    far.transform().setLocalScale({6, 6, 1});
    auto* farBox = far.addComponent<fw::MeshRenderer>();
    farBox->setMaterial("White");
    farBox->setColor("_TintColor", {0.1f, 0.2f, 1, 1});
    rt.runFrame(1.0f / 60); // draws and presents
    Image img;
    ASSERT_TRUE(r.capture(img));
    EXPECT_GT(difference(pixel(img, 640, 360), pixel(img, 5, 5)), 0.3f);
    const Color centre = pixel(img, 640, 360), aside = pixel(img, 640 + 150, 360);
    EXPECT_GT(centre.r, centre.b + 0.2f) << "the near red box in front";
    EXPECT_GT(aside.b, aside.r + 0.2f) << "the far blue one around it";
}

TEST_F(RenderShot, AnUnwritablePathFailsAndSaysSo) {
    plainStage(w);
    EXPECT_FALSE(w.renderer->saveScreenshot("/nonexistent-dir/shot.png"));
    bool said = false;
    for (const auto& line : w.rt.log().lines())
        said = said || line.find("/nonexistent-dir/shot.png") != std::string::npos;
    EXPECT_TRUE(said);
}

TEST_F(RenderShot, TheDemoSceneLooksLikeADaytimeRide) {
    w.rt.scenes().setBuildList({"RenderDemo"});
    w.rt.scenes().switchNow("RenderDemo");
    w.rt.runFrame(1.0f / 60);
    const auto path = shotPath("RenderDemo.png");
    ASSERT_TRUE(w.renderer->saveScreenshot(path.string()));
    std::cout << "render demo screenshot: " << path.string() << "\n";
    const Image img = fw::readPng(path);
    // Sky above (blue over red), grass below (green over red and blue), the track across the middle.
    const Color sky = average(img, 0, 600, 1280, 720), grass = average(img, 0, 0, 1280, 150);
    EXPECT_GT(sky.b, sky.r + 0.1f);
    EXPECT_GT(grass.g, grass.r + 0.1f);
    EXPECT_GT(grass.g, grass.b + 0.1f);
    EXPECT_GT(w.renderer->stats().instances, 50);
    EXPECT_GT(w.renderer->stats().culled, 0) << "some of the scene is out of view";
}

TEST_F(RenderShot, TheBenchmarkSceneDraws500LitMeshes) {
    // As a benchmark scene file holds it: one component that builds the rest.
    w.rt.createObject("Benchmark").addComponent<fw::RenderBenchmark>();
    w.rt.runFrame(1.0f / 60);
    const Image img = w.shot();
    EXPECT_GE(w.renderer->stats().instances + w.renderer->stats().culled, 501);
    EXPECT_GT(w.renderer->stats().instances, 450);
    const fw::FrameTiming t = w.renderer->timedFrame();
    EXPECT_GT(t.wallMs, 0);
}

} // namespace

TEST_F(RenderShot, AFullScreenDimDarkensThePictureAsAQuadOverItWould) {
    plainStage(w);
    w.shape("Box", "Box", "White", {0, 0, 0}, {2, 2, 2});
    fw::Camera::main(w.rt)->backgroundColor = {0.6f, 0.5f, 0.4f, 1};
    w.renderer->setQualityLevel(0);
    const float a = 0.6f;
    // Drawn before the dim, the green panel is dimmed with the rest; drawn after it, it is not.
    bool panelFirst = true;
    auto ui = [&](fw::Draw2D& d) {
        const fw::Rect2D panel{0, 0, 100, 50};
        if (panelFirst) d.drawImage(panel, {0, 1, 0, 1}, nullptr);
        d.drawImage({0, 0, 1280, 720}, {0, 0, 0, a}, nullptr);
        if (!panelFirst) d.drawImage(panel, {0, 1, 0, 1}, nullptr);
    };
    // At the window's size the scene finishes its own colours and the dim is drawn as a quad;
    // at a lower resolution it joins the pass that scales the scene up.
    for (const int scale : {1, 2}) {
        SCOPED_TRACE(scale == 1 ? "drawn as a quad" : "in the last pass");
        w.renderer->setResolution(1280 / scale, 720 / scale, false);
        w.renderer->setUiPass(nullptr);
        const Image plain = w.shot();
        for (const bool first : {true, false}) {
            panelFirst = first;
            w.renderer->setUiPass(ui);
            const Image dimmed = w.shot();
            int off = 0;
            for (int y = 60; y < 720; y += 7)
                for (int x = 0; x < 1280; x += 7) {
                    const Color p = pixel(plain, x, y), d = pixel(dimmed, x, y);
                    off += std::abs(d.r - p.r * (1 - a)) > 2.5f / 255 ||
                           std::abs(d.g - p.g * (1 - a)) > 2.5f / 255 ||
                           std::abs(d.b - p.b * (1 - a)) > 2.5f / 255;
                }
            EXPECT_EQ(off, 0) << "the scene under the dim";
            const Color panel = pixel(dimmed, 50, 25);
            EXPECT_NEAR(panel.g, first ? 1 - a : 1, 2.5f / 255)
                << (first ? "panel under the dim" : "panel over it");
            EXPECT_NEAR(panel.r, 0, 2.5f / 255);
        }
    }
}

TEST(SceneTarget, BrightLightIsKeptInFloatsOrHalvedInEightBitsOnASoftwareRasteriser) {
    struct Case {
        bool keepBright, software;
        unsigned format;
        float range;
    };
    for (const Case& c : {Case{false, false, GL_RGBA8, 1}, Case{false, true, GL_RGBA8, 1},
                          Case{true, false, GL_R11F_G11F_B10F, 1}, Case{true, true, GL_RGBA8, 2}}) {
        const fw::SceneFormat f = fw::sceneFormat(c.keepBright, c.software);
        EXPECT_EQ(f.glFormat, c.format) << c.keepBright << c.software;
        EXPECT_EQ(f.range, c.range) << c.keepBright << c.software;
    }
}

TEST_F(RenderShot, TheEightBitSceneTargetLooksLikeTheFloatOne) {
    plainStage(w);
    fw::Camera* cam = fw::Camera::main(w.rt);
    cam->backgroundColor = {0.3f, 0.4f, 0.5f, 1};
    cam->allowHDR = true;
    w.renderer->setQualityLevel(1);
    w.renderer->materials().add(std::make_shared<fw::Material>("Glow"));
    // Light up to 2, which both keep: the lamp's emission alone.
    w.renderer->material("Glow")->setColor({0, 0, 0, 1});
    w.renderer->material("Glow")->setColor("_EmissionColor", {1.9f, 1.5f, 1.0f, 1});
    w.shape("Lamp", "Sphere", "Glow", {0, 0, 0});
    w.shape("Box", "Box", "Red", {2.5f, 0, 0}, {1.5f, 1.5f, 1.5f});
    cam->gameObject().addComponent<fw::Bloom>();
    cam->gameObject().addComponent<fw::VignetteGrading>()->vignette = 0.4f;
    w.renderer->setSoftwareRasterizer(false);
    const Image floats = w.shot();
    w.renderer->setSoftwareRasterizer(true);
    const Image bytes = w.shot();
    double sum = 0;
    float worst = 0;
    for (int y = 0; y < 720; y += 3)
        for (int x = 0; x < 1280; x += 3) {
            const float d = difference(pixel(floats, x, y), pixel(bytes, x, y));
            sum += d;
            worst = std::max(worst, d);
        }
    EXPECT_LT(sum / (427.0 * 240.0), 3.0 / 255) << "on average within a step or so a channel";
    EXPECT_LT(worst, 0.1f);
    // Light above 1 still rolls off and glows: the lamp is brighter than light of 1 would be.
    EXPECT_GT(pixel(bytes, 640, 360).r, 0.9f);
    EXPECT_NEAR(brightness(pixel(bytes, 640, 420)), brightness(pixel(floats, 640, 420)), 0.02f) << "the glow";
}

TEST_F(RenderShot, UiPicturesLookTheSameFromTheAtlasAsFromATextureOfTheirOwn) {
    plainStage(w);
    const fw::Image checker = fw::makeCheckerImage(4, 2, {1, 0.8f, 0.2f, 1}, {0.1f, 0.3f, 0.9f, 1});
    auto bitmap = std::make_shared<fw::UiBitmap>();
    bitmap->width = checker.width;
    bitmap->height = checker.height;
    bitmap->rgba = checker.rgba;
    auto white = std::make_shared<fw::UiBitmap>();
    white->width = white->height = 2;
    white->rgba.assign(16, 255);
    fw::Draw2DPainter painter;
    std::shared_ptr<fw::Texture2D> own;
    // Left: through the painter (enlarged pictures go to its atlas, a white one is plain);
    // right: the same through a texture of the picture's own.
    w.renderer->setUiPass([&](fw::Draw2D& d) {
        painter.begin(d);
        std::vector<fw::UiVertex> quad;
        fw::appendQuad(quad, {100, 100}, {356, 356}, {0, 0}, {1, 1});
        painter.triangles(bitmap, quad, {1, 1, 1, 1});
        quad.clear();
        fw::appendQuad(quad, {100, 400}, {356, 450}, {0, 0}, {1, 1});
        painter.triangles(white, quad, {0.2f, 0.9f, 0.4f, 1});
        painter.end();
        if (!own) own = d.createTexture(checker.rgba.data(), checker.width, checker.height, true);
        d.drawImage({700, 100, 256, 256}, {1, 1, 1, 1}, own.get());
        d.drawImage({700, 400, 256, 50}, {0.2f, 0.9f, 0.4f, 1}, nullptr);
    });
    const Image img = w.shot();
    // Within half a texel (32 pixels) of its edge a texture of its own wraps round to the other
    // edge; the atlas keeps to the picture's own edge.
    int off = 0;
    for (int y = 132; y < 324; y += 3)
        for (int x = 132; x < 324; x += 3)
            off += difference(pixel(img, x, y), pixel(img, x + 600, y)) > 3.0f / 255;
    for (int y = 400; y < 450; y += 3)
        for (int x = 100; x < 356; x += 3)
            off += difference(pixel(img, x, y), pixel(img, x + 600, y)) > 3.0f / 255;
    EXPECT_EQ(off, 0);
    const Color corner = pixel(img, 101, 354);
    EXPECT_NEAR(corner.r, 1, 2.0f / 255) << "the checker's top-left cell, to its very corner";
    EXPECT_NEAR(corner.g, 0.8f, 2.0f / 255);
    EXPECT_NEAR(corner.b, 0.2f, 2.0f / 255);
}

// Text keeps only its alpha; drawn, it must look as the white RGBA picture it stands for, in the
// atlas, in a texture of its own, and as a plain shape when it is all opaque.
TEST_F(RenderShot, WhitePicturesKeptAsAlphaLookLikeTheirRgbaTwins) {
    plainStage(w);
    const int pw = 64, ph = 32;
    auto alphaOnly = std::make_shared<fw::UiBitmap>(), twin = std::make_shared<fw::UiBitmap>();
    auto opaque = std::make_shared<fw::UiBitmap>(), opaqueTwin = std::make_shared<fw::UiBitmap>();
    for (auto* b : {alphaOnly.get(), twin.get(), opaque.get(), opaqueTwin.get()}) {
        b->width = pw;
        b->height = ph;
    }
    for (int y = 0; y < ph; ++y)
        for (int x = 0; x < pw; ++x) {
            const auto a = static_cast<std::uint8_t>(x * 3 + y * 2); // a smooth ramp, 0 to 251
            alphaOnly->alpha.push_back(a);
            twin->rgba.insert(twin->rgba.end(), {255, 255, 255, a});
        }
    opaque->alpha.assign(static_cast<std::size_t>(pw * ph), 255);
    opaqueTwin->rgba.assign(static_cast<std::size_t>(pw * ph) * 4, 255);
    struct Case {
        const char* what;
        fw::Vec2 lo, hi;
        std::shared_ptr<const fw::UiBitmap> picture, rgbaTwin;
    };
    const Case cases[] = {
        {"enlarged, from the atlas", {50, 50}, {306, 178}, alphaOnly, twin},
        {"shrunk, a texture of its own", {50, 250}, {82, 266}, alphaOnly, twin},
        {"all opaque, a plain shape", {50, 400}, {306, 528}, opaque, opaqueTwin},
    };
    fw::Draw2DPainter painter;
    w.renderer->setUiPass([&](fw::Draw2D& d) {
        painter.begin(d);
        for (const Case& c : cases)
            for (int side = 0; side < 2; ++side) {
                std::vector<fw::UiVertex> quad;
                const fw::Vec2 shift(static_cast<float>(side * 600), 0);
                fw::appendQuad(quad, c.lo + shift, c.hi + shift, {0, 0}, {1, 1});
                painter.triangles(opaqueTwin, quad, {0.1f, 0.2f, 0.4f, 1}); // the same ground on both sides
                painter.triangles(side ? c.rgbaTwin : c.picture, quad, {0.9f, 0.5f, 0.2f, 1});
            }
        painter.end();
    });
    const Image img = w.shot();
    for (const Case& c : cases) {
        int off = 0;
        for (int y = static_cast<int>(c.lo.y); y < static_cast<int>(c.hi.y); ++y)
            for (int x = static_cast<int>(c.lo.x); x < static_cast<int>(c.hi.x); ++x)
                off += difference(pixel(img, x, y), pixel(img, x + 600, y)) > 3.0f / 255;
        EXPECT_EQ(off, 0) << c.what;
    }
    EXPECT_GT(painter.textureCount(), 0u);
}
