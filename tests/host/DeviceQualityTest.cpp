// Fitting the game to the device: the rendering resolution, the effects flag and the quality
// level each kind of screen, orientation, memory size and rasteriser gets; the scene's effect
// switch; and the host's coin grants.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/app/Device.h"
#include "engine/prefs/Preferences.h"
#include "engine/render/Bloom.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderModule.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "game/core/GameState.h"
#include "game/core/PrefKeys.h"
#include "game/host/QualityManager.h"
#include "game/host/ToviResolutionManager.h"
#include "game/hud/TotalCurrency.h"

namespace {

using fw::ScreenOrientation;

class DeviceQualityTest : public ::testing::Test {
  protected:
    // Builds a runtime without a window whose device and renderer the tests can set, so the
    // results come from the values in the cases and not from the machine they run on.
    DeviceQualityTest() {
        rt.log().setEcho(false);
        rt.setHeadless(true);
        auto device = std::make_unique<fw::DesktopDevice>();
        device->setHeadless(true);
        // The runtime takes ownership of the device in the next step, so the plain pointer has to
        // be taken before the move. It stays usable as long as `rt` keeps that device.
        device_ = device.get();
        rt.setDevice(std::move(device));
        renderer = &fw::installRenderer(rt, fw::RenderOptions{});
        // Set by hand, because a test machine may well draw in software, and that alone turns the
        // effects off.
        renderer->setSoftwareRasterizer(false);
    }
    /// A device with this screen, holding and memory, and one set-up run on it.
    void setUp(int w, int h, ScreenOrientation o, int memoryMB) {
        rt.screen().width = w;
        rt.screen().height = h;
        renderer->setOrientation(o);
        device_->setSystemMemoryMB(memoryMB);
        // The component does its work in the frame that follows, so screen, orientation and memory
        // have to be set before it. It works once per GameState: a test that calls setUp again
        // must reset the state first, or the second call changes nothing.
        rt.createObject("Setup").addComponent<ToviResolutionManager>();
        rt.runFrame(1.0f / 60);
    }

    fw::Runtime rt;
    fw::Renderer* renderer = nullptr;
    fw::DesktopDevice* device_ = nullptr;
};

TEST_F(DeviceQualityTest, EachScreenAndMemorySizeGetsItsResolutionEffectsAndLevel) {
    struct Case {
        const char* what;
        int w, h;
        ScreenOrientation o;
        int memoryMB;
        int renderW, renderH;
        bool effects;
    };
    // The effects need three things here: a large enough screen, a holding that matches its shape,
    // and at least 2048 MB. Rows with the effects' screen and holding render at two thirds of the
    // size, 1920 x 1080 giving 1280 x 720, even when memory is short. The others render at 0.8,
    // 1280 x 720 giving 1024 x 576. For the odd size, 1001 x 0.8 is 800.8 and 803 x 0.8 is 642.4,
    // cut to 800 and 642.
    const Case cases[] = {
        {"tall portrait, 3 GB", 1080, 1920, ScreenOrientation::Portrait, 3072, 720, 1280, true},
        {"tall portrait, 1.5 GB", 1080, 1920, ScreenOrientation::Portrait, 1536, 720, 1280, false},
        {"tall, upside down", 1080, 1920, ScreenOrientation::PortraitUpsideDown, 3072, 720, 1280, true},
        {"small portrait", 720, 1280, ScreenOrientation::Portrait, 3072, 576, 1024, false},
        {"wide landscape", 1920, 1080, ScreenOrientation::LandscapeLeft, 3072, 1280, 720, true},
        {"wide landscape right", 1920, 1080, ScreenOrientation::LandscapeRight, 3072, 1280, 720, true},
        {"wide screen held in portrait", 1920, 1080, ScreenOrientation::Portrait, 3072, 1536, 864, false},
        {"a 1280 x 720 window", 1280, 720, ScreenOrientation::LandscapeLeft, 16384, 1024, 576, false},
        {"odd sizes truncate", 1001, 803, ScreenOrientation::LandscapeLeft, 4096, 800, 642, false},
        {"exactly 2048 MB is enough", 1920, 1080, ScreenOrientation::LandscapeLeft, 2048, 1280, 720, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameState::of(rt).reset(); // a fresh process, as far as the set-up can tell
        setUp(c.w, c.h, c.o, c.memoryMB);
        EXPECT_EQ(renderer->quality().renderWidth, c.renderW);
        EXPECT_EQ(renderer->quality().renderHeight, c.renderH);
        EXPECT_EQ(GameState::of(rt).isEffectsEnabled, c.effects);
        // The quality level has to go along with the effects flag in each row: 1 with effects, 0
        // without.
        EXPECT_EQ(renderer->qualityLevel(), c.effects ? 1 : 0);
        EXPECT_EQ(renderer->targetFrameRate(), fw::Quality::kFollowDisplay)
            << "a desktop keeps the display's pace";
        EXPECT_FALSE(renderer->fullscreen()) << "the desktop window is left as the player has it";
    }
}

TEST_F(DeviceQualityTest, ASoftwareRasteriserIsWeakUnlessTheRunAsksForALevel) {
    renderer->setSoftwareRasterizer(true);
    // This screen and memory would earn the effects by the table above, so only the software
    // rasteriser can be what turns them off.
    setUp(1920, 1080, ScreenOrientation::LandscapeLeft, 8192);
    EXPECT_FALSE(GameState::of(rt).isEffectsEnabled);
    EXPECT_EQ(renderer->qualityLevel(), 0);
    EXPECT_EQ(renderer->quality().renderWidth, 1280) << "the resolution still follows the screen";

    // The set-up has already run in this test, so without the reset the second setUp would leave
    // the values of the first.
    GameState::of(rt).reset();
    renderer->quality().requestedLevel = 1;
    // A 1280 x 720 screen and 1024 MB would each rule the effects out, and the software rasteriser
    // is still on, so the requested level has to win over three reasons at once.
    setUp(1280, 720, ScreenOrientation::LandscapeLeft, 1024);
    EXPECT_TRUE(GameState::of(rt).isEffectsEnabled) << "--quality 1 overrides weak graphics and small memory";
    EXPECT_EQ(renderer->qualityLevel(), 1);
}

TEST_F(DeviceQualityTest, TheSetUpRunsOncePerProcess) {
    setUp(1920, 1080, ScreenOrientation::LandscapeLeft, 4096);
    // No reset here, on purpose: the second instance has to find the set-up already done. Screen
    // and memory are changed to values that would give a smaller picture without effects, so a
    // second run would show in the checks below.
    auto& later = *rt.createObject("Later").addComponent<ToviResolutionManager>();
    rt.screen().width = 640;
    rt.screen().height = 480;
    device_->setSystemMemoryMB(512);
    rt.runFrame(1.0f / 60);
    EXPECT_EQ(renderer->quality().renderWidth, 1280);
    EXPECT_TRUE(GameState::of(rt).isEffectsEnabled);
    // The instance's own width keeps its starting value, which shows that it did not even work out
    // a size.
    EXPECT_EQ(later.width, 0) << "a later instance does nothing";
}

TEST_F(DeviceQualityTest, TheQualitySwitchFollowsTheFlag) {
    for (bool on : {true, false}) {
        SCOPED_TRACE(on ? "effects on" : "effects off");
        GameState::of(rt).isEffectsEnabled = on;
        auto& cam = rt.createObject("Main Camera");
        cam.setTag("MainCamera");
        auto* camera = cam.addComponent<fw::Camera>();
        // Camera and bloom both start on the opposite of the flag, so a switch that did nothing
        // would fail in both rounds.
        camera->allowHDR = !on;
        auto* bloom = cam.addComponent<fw::Bloom>();
        bloom->setEnabled(!on);
        auto* q = rt.createObject("Quality").addComponent<QualityManager>();
        // Only the bloom is handed to the manager. The camera is not, and is marked just by its
        // tag.
        q->Effects = {bloom};
        rt.runFrame(1.0f / 60);
        EXPECT_EQ(bloom->enabled(), on);
        EXPECT_EQ(camera->allowHDR, on);
        rt.destroy(cam);
        rt.destroy(q->gameObject());
        // Destroyed objects get a frame to go, so that the next round does not meet two objects
        // tagged MainCamera.
        rt.runFrame(1.0f / 60);
    }
}

// The design's frame rates (30 at set-up, 40 in each scene with effects) are a phone's; on a
// desktop the player's cap, or the display's pace, holds through both.
TEST_F(DeviceQualityTest, APhoneGetsTheDesignsFrameRatesADesktopKeepsThePlayers) {
    struct Case {
        const char* what;
        bool handheld;
        int playersCap;
        int afterSetUp, afterScene;
    };
    const int display = fw::Quality::kFollowDisplay;
    // The cap of 0 has a row of its own because it is a choice, different from following the
    // display, and has to come through both steps unchanged.
    const Case cases[] = {
        {"phone", true, display, 30, 40},
        {"desktop, nothing chosen", false, display, display, display},
        {"desktop, 144 chosen", false, 144, 144, 144},
        {"desktop, no cap chosen", false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameState::of(rt).reset(); // a fresh process, as far as the set-up can tell
        device_->setHandheld(c.handheld);
        // The player's cap is in place before the set-up runs. On the phone it has to be replaced
        // by 30 and then 40; on the desktop neither step may touch it.
        renderer->setTargetFrameRate(c.playersCap);
        // A screen and memory that earn the effects, as the 40 of the scene step depends on them.
        setUp(1920, 1080, ScreenOrientation::LandscapeLeft, 4096);
        EXPECT_EQ(renderer->targetFrameRate(), c.afterSetUp);
        auto& q = rt.createObject("Quality");
        q.addComponent<QualityManager>();
        rt.runFrame(1.0f / 60);
        EXPECT_EQ(renderer->targetFrameRate(), c.afterScene);
        rt.destroy(q);
        rt.runFrame(1.0f / 60);
    }
}

TEST_F(DeviceQualityTest, CoinGrantsAddWholeNumbersOnly) {
    rt.createObject("Wallet").addComponent<TotalCurrency>();
    auto* q = rt.createObject("Quality").addComponent<QualityManager>();
    rt.runFrame(1.0f / 60);
    ASSERT_TRUE(TotalCurrency::Static);
    struct Case {
        const char* num;
        int added;
    };
    // Spaces around the number and a leading sign are accepted, and a negative grant takes coins
    // away. Anything else is refused whole, so "12x" adds nothing rather than 12; the last value
    // is too big for a 32-bit int.
    const Case cases[] = {{"250", 250}, {" 12 ", 12}, {"+3", 3},  {"-5", -5},        {"", 0},
                          {"abc", 0},   {"12x", 0},   {"1.5", 0}, {"99999999999", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("'") + c.num + "'");
        // The cases share one balance, so each is judged by the difference it makes and not by the
        // total.
        const int before = rt.prefs().getInt(PrefKeys::TotalCurrency);
        const std::size_t lines = rt.log().lines().size();
        q->addCoinAnd(c.num);
        EXPECT_EQ(rt.prefs().getInt(PrefKeys::TotalCurrency) - before, c.added);
        // Zero stands for a refused text here. A row with a valid "0" would also be expected to
        // write to the log, so it could not simply be added to the table.
        if (c.added == 0) {
            EXPECT_GT(rt.log().lines().size(), lines) << "the failure is told";
        }
    }
    const int before = rt.prefs().getInt(PrefKeys::TotalCurrency);
    q->addTest();
    EXPECT_EQ(rt.prefs().getInt(PrefKeys::TotalCurrency) - before, 100);
}

} // namespace
