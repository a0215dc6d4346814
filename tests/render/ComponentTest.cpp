// Cameras, lights, the animator and the renderer's settings, without drawing.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "RenderFixture.h"
#include "engine/reflect/Fields.h"
#include "engine/render/Animator.h"

using fw::Vec3;

namespace {

// Checks how cameras and lights are chosen and project, how animator triggers travel, and how the
// renderer keeps its settings and its list, with no graphics context opened. The tests build a
// RenderWorld with false, add objects to its runtime, change one thing at a time and ask again.
// Screen points are in pixels from the bottom left, with the distance ahead of the camera in z.
// Window events are filled in by hand and handed straight to the renderer.
TEST(MainCamera, PrefersTheTaggedRunningCamera) {
    RenderWorld w(false);
    EXPECT_EQ(fw::Camera::main(w.rt), nullptr);
    auto* plain = w.rt.createObject("Plain").addComponent<fw::Camera>();
    EXPECT_EQ(fw::Camera::main(w.rt), plain) << "no tagged camera: the first one";
    fw::GameObject& tagged = w.rt.createObject("Tagged");
    tagged.setTag("MainCamera");
    auto* main = tagged.addComponent<fw::Camera>();
    EXPECT_EQ(fw::Camera::main(w.rt), main);
    main->setEnabled(false);
    EXPECT_EQ(fw::Camera::main(w.rt), plain);
    // Switched on again so that the next step tests the inactive object alone, not the disabled
    // component.
    main->setEnabled(true);
    tagged.setActive(false);
    EXPECT_EQ(fw::Camera::main(w.rt), plain);
}

TEST(CameraProjection, ANarrowScreenKeepsTheWidthOfTheAspectItWasSetFor) {
    RenderWorld w(false);
    fw::Camera& cam = w.camera({0, 0, -10});
    cam.fieldOfView = 55;
    cam.minAspect = 16.0f / 9.0f;
    // A point at the right edge of the 16:9 view, ten units ahead.
    const float halfWidth = 10 * std::tan(glm::radians(55.0f) / 2) * 16 / 9;
    struct Case {
        int width, height;
    };
    for (const Case& c : {Case{1280, 720}, Case{720, 1280}, Case{800, 800}}) {
        const Vec3 p = cam.worldToScreenPoint({halfWidth, 0, 0}, c.width, c.height);
        EXPECT_NEAR(p.x, static_cast<float>(c.width), 0.5f)
            << c.width << "x" << c.height << ": still at the edge";
    }
    // Wider screens are left as they are: the vertical field of view holds.
    const Vec3 top = cam.worldToScreenPoint({0, 10 * std::tan(glm::radians(55.0f) / 2), 0}, 2400, 1080);
    EXPECT_NEAR(top.y, 1080, 0.5f);
}

TEST(CameraProjection, SeesTheLeftHandedWorldUnmirrored) {
    RenderWorld w(false);
    fw::Camera& cam = w.camera({0, 0, -10});
    struct Case {
        const char* what;
        Vec3 world;
        float x, y; // expected relation to the centre: -1, 0, +1
    };
    const std::vector<Case> cases{
        {"ahead", {0, 0, 0}, 0, 0},
        {"right (+x)", {2, 0, 0}, 1, 0},
        {"left (-x)", {-2, 0, 0}, -1, 0},
        {"up (+y)", {0, 2, 0}, 0, 1},
    };
    for (const Case& c : cases) {
        const Vec3 s = cam.worldToScreenPoint(c.world, 1280, 720);
        // The camera stands at z = -10 and the points at z = 0, so the depth is 10 for all four,
        // also off the axis: it is measured along the view direction, not as the length of the
        // ray.
        EXPECT_NEAR(s.z, 10, 1e-4f) << c.what;
        // Differences of up to one pixel count as centred, so rounding cannot turn a 0 into a
        // side.
        auto side = [](float d) { return d > 1 ? 1.0f : d < -1 ? -1.0f : 0.0f; };
        EXPECT_EQ(side(s.x - 640), c.x) << c.what << " at " << s.x;
        EXPECT_EQ(side(s.y - 360), c.y) << c.what << " at " << s.y;
    }
    // The vertical field of view: a point on the top edge of a 60 degree view.
    cam.fieldOfView = 60;
    // Half of 60 degrees is 30, and 10 * tan(30°) is about 5.77 units up at ten units ahead.
    const Vec3 top = cam.worldToScreenPoint({0, 10 * std::tan(fw::kDegToRad * 30), 0}, 1280, 720);
    EXPECT_NEAR(top.y, 720, 0.5f);
    // Half of 90 degrees is 45 with a tangent of 1, so ten units up at ten units ahead is the top
    // edge.
    cam.fieldOfView = 90;
    EXPECT_NEAR(cam.worldToScreenPoint({0, 10, 0}, 1280, 720).y, 720, 0.5f);

    Vec3 origin, dir;
    cam.screenPointToRay({640, 360}, 1280, 720, origin, dir);
    EXPECT_NEAR(dir.z, 1, 1e-4f);
    // The field of view is still 90 here, so the right edge lies 16/9 sideways for 1 ahead; as a
    // unit vector that gives x of about 0.87.
    cam.screenPointToRay({1280, 360}, 1280, 720, origin, dir);
    EXPECT_GT(dir.x, 0.5f);
}

TEST(CameraProjection, FollowsTheCameraObjectsTurn) {
    RenderWorld w(false);
    // Turned 90 degrees about y, the camera looks along +x; +z is then on its left.
    fw::Camera& cam = w.camera({0, 0, 0}, {0, 90, 0});
    EXPECT_NEAR(cam.worldToScreenPoint({10, 0, 0}, 1280, 720).x, 640, 0.5f);
    EXPECT_LT(cam.worldToScreenPoint({10, 0, 3}, 1280, 720).x, 600);
}

TEST(DirectionalLightTest, ShinesAlongItsObjectsForward) {
    RenderWorld w(false);
    fw::DirectionalLight& sun = w.sun({90, 0, 0});
    EXPECT_NEAR(sun.direction().y, -1, 1e-5f) << "pitched 90 degrees down";
    EXPECT_EQ(fw::DirectionalLight::main(w.rt), &sun);
    sun.setEnabled(false);
    EXPECT_EQ(fw::DirectionalLight::main(w.rt), nullptr);
}

// A pose component as game code writes one: it hears triggers by message.
class PoseProbe : public fw::Component {
  public:
    std::vector<std::string> heard;
    // Registering the handler under this name is what lets the animator's message find it.
    void describe(fw::FieldVisitor& f) override {
        f.method("OnAnimatorTrigger", [this](std::string_view t) { heard.emplace_back(t); });
    }
};

TEST(AnimatorTest, TriggersReachListenersAndTheObjectsComponents) {
    RenderWorld w(false);
    w.rt.classes().add<PoseProbe>("PoseProbe");
    fw::GameObject& rider = w.rt.createObject("Rider");
    auto* probe = rider.addComponent<PoseProbe>();
    auto* anim = rider.addComponent<fw::Animator>();
    std::vector<std::string> listened;
    anim->onTrigger([&](std::string_view t) { listened.emplace_back(t); });

    anim->setTrigger("Pedal");
    // Takes the way through the animator's named method, and must have the same effect as the
    // direct call above: both listeners hear it and the count goes up.
    rider.sendMessage("SetTrigger", "Duck"); // by name, as scripts and the host reach it
    EXPECT_EQ(probe->heard, (std::vector<std::string>{"Pedal", "Duck"}));
    EXPECT_EQ(listened, probe->heard);
    EXPECT_EQ(anim->lastTrigger(), "Duck");
    EXPECT_EQ(anim->triggerCount(), 2);

    anim->setEnabled(false);
    // A disabled animator still records the trigger as the last one but passes it to nobody, so
    // the probe stays at two.
    anim->setTrigger("Pedal");
    EXPECT_EQ(probe->heard.size(), 2u) << "a stopped animator poses nothing";
    EXPECT_EQ(anim->lastTrigger(), "Pedal");
    anim->resetTrigger("Pedal");
    EXPECT_EQ(anim->lastTrigger(), "");
}

TEST(RendererSettings, QualityResolutionAndOrientation) {
    RenderWorld w(false);
    fw::Renderer& r = *w.renderer;
    EXPECT_FALSE(r.hasContext()) << "headless without pictures opens nothing";
    EXPECT_EQ(r.targetFrameRate(), fw::Quality::kFollowDisplay) << "a window follows the display unless told";
    r.setTargetFrameRate(40);
    EXPECT_EQ(r.quality().targetFrameRate, 40);

    // Levels out of range are clamped, not refused: 99 becomes the last index and -3 becomes 0.
    r.setQualityLevel(99);
    EXPECT_EQ(r.qualityLevel(), static_cast<int>(r.quality().levels.size()) - 1);
    r.setQualityLevel(-3);
    EXPECT_EQ(r.qualityLevel(), 0);

    EXPECT_EQ(r.renderWidth(), 1280);
    r.setResolution(1024, 576, true);
    EXPECT_EQ(r.renderWidth(), 1024);
    EXPECT_EQ(r.renderHeight(), 576);
    // Both sides exceed the 1280x720 window, so the result falls back to the window's size.
    r.setResolution(4000, 3000, true);
    EXPECT_EQ(r.renderWidth(), 1280) << "never above the window's size";
    EXPECT_EQ(r.renderHeight(), 720);

    EXPECT_EQ(r.orientation(), fw::ScreenOrientation::LandscapeLeft);
    // With no orientation set, it follows the screen's shape: taller than wide is portrait. A set
    // orientation wins over the shape until it is cleared, which is why portrait returns at the
    // end.
    w.rt.screen() = {720, 1280, false};
    EXPECT_EQ(r.orientation(), fw::ScreenOrientation::Portrait);
    r.setOrientation(fw::ScreenOrientation::LandscapeRight);
    EXPECT_EQ(r.orientation(), fw::ScreenOrientation::LandscapeRight);
    r.clearOrientation();
    EXPECT_EQ(r.orientation(), fw::ScreenOrientation::Portrait);
}

TEST(WindowEvents, ResizeFullscreenAndClose) {
    RenderWorld w(false);
    fw::Renderer& r = *w.renderer;
    // The return value tells whether the renderer took the event; a false one leaves it to the
    // game.
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    e.window.data1 = 1600;
    e.window.data2 = 900;
    EXPECT_TRUE(r.handleWindowEvent(e));
    EXPECT_EQ(w.rt.screen().width, 1600);
    EXPECT_EQ(w.rt.screen().height, 900);

    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_F11;
    EXPECT_TRUE(r.handleWindowEvent(key));
    EXPECT_TRUE(r.fullscreen());
    key.key.keysym.sym = SDLK_RETURN;
    // Enter counts only together with Alt. The event is reused, so the modifier must be cleared
    // again before the plain Enter below.
    key.key.keysym.mod = KMOD_LALT;
    EXPECT_TRUE(r.handleWindowEvent(key));
    EXPECT_FALSE(r.fullscreen()) << "Alt+Enter toggles back";
    key.key.keysym.mod = KMOD_NONE;
    EXPECT_FALSE(r.handleWindowEvent(key)) << "a plain Enter is the game's";

    EXPECT_FALSE(w.rt.quitRequested());
    SDL_Event close{};
    close.type = SDL_QUIT;
    EXPECT_TRUE(r.handleWindowEvent(close));
    EXPECT_TRUE(w.rt.quitRequested());
}

TEST(RendererList, HoldsTheRunningRenderersOnly) {
    RenderWorld w(false);
    w.addMaterial("Paint", {1, 1, 1, 1});
    fw::MeshRenderer& a = w.shape("A", "Box", "Paint", {0, 0, 0});
    fw::MeshRenderer& b = w.shape("B", "Sphere", "Paint", {0, 0, 0});
    EXPECT_EQ(w.renderer->renderers().size(), 2u);
    // Two ways of leaving the list: a by its disabled component, b by its inactive object.
    a.setEnabled(false);
    b.gameObject().setActive(false);
    EXPECT_TRUE(w.renderer->renderers().empty());
    // Back in the list before it is destroyed, as otherwise the empty list at the end would prove
    // nothing; b stays inactive throughout.
    a.setEnabled(true);
    w.rt.destroy(a.gameObject());
    w.rt.runFrame(1.0f / 60);
    EXPECT_TRUE(w.renderer->renderers().empty());
}

} // namespace
