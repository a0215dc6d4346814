// TEMP: loads the gameplay scene with every platform module and takes a picture.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include "engine/app/Platform.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/render/RenderModule.h"
#include "engine/reflect/AssetStore.h"
#include "engine/prefs/Preferences.h"
#include "engine/scene/Runtime.h"
#include "game/GameSetup.h"
#include "game/core/Tovi.h"
#include "game/ride/PlayerController.h"
#include "game/ride/CameraControler.h"

// Gives the default only when the variable is unset. Text that is not a number reads as 0 through
// atof, not as the default.
static float envf(const char* n, float d) { const char* v = std::getenv(n); return v ? std::atof(v) : d; }

TEST(ShotProbe, Shot) {
    fw::Runtime rt(FREEWHEEL_ASSETS);
    rt.setHeadless(true);
    // Only the presence of the variable matters, so ECHO=0 turns the echo on too.
    rt.log().setEcho(std::getenv("ECHO") != nullptr);
    fw::registerPlatformComponents(rt.classes());
    fw::registerPhysicsComponents(rt.classes());
    fw::registerRenderComponents(rt.classes());
    registerGameComponents(rt.classes());
    fw::installPlatform(rt, {true, true});
    fw::installPhysics(rt);
    fw::RenderOptions ro;
    ro.headless = true;
    ro.pictures = true;
    fw::installRenderer(rt, ro);
    // Preferences are written before the scene loads, because the rider is chosen from PlayerIndex
    // during loading.
    rt.prefs().setInt("PlayerIndex", (int)envf("RIDER", 0));
    rt.prefs().setInt("AlreadyShownCount", 9);
    rt.prefs().setFloat("x", 3.73f);
    rt.scenes().setBuildList(rt.assets().readBuildList());
    rt.scenes().switchNow("GamePlay");
    float secs = envf("SECS", 6);
    // CAMZ switches the override on; CAMX and CAMY have no effect without it.
    if (std::getenv("CAMZ")) {
        auto* cc = rt.findObjectOfType<CameraControler>();
        cc->offset = {envf("CAMX", 0.5f), envf("CAMY", 1.2f), envf("CAMZ", -4)};
    }
    float jumpAt = envf("JUMPAT", -1);
    int frames = 0;
    bool jumped = false;
    rt.onInputRead = [&](fw::Runtime& r) {
        // Frame 30 is half a second in at 1/60 s a frame. The key goes down there and up one frame
        // later.
        if (frames == 30) r.input().pressKey(fw::Key::A);
        if (frames == 31) r.input().releaseKey(fw::Key::A);
        // The default of -1 means no jump, and the flag keeps the press to a single frame.
        if (!jumped && jumpAt >= 0 && r.time().time() >= jumpAt) { r.input().pressKey(fw::Key::Space); jumped = true; }
        else if (jumped) r.input().releaseKey(fw::Key::Space);
        // The window of 0.02 s is a little longer than a frame of about 0.0167 s, so at least one
        // frame falls inside it.
        if (std::getenv("DUCKAT") && r.time().time() >= envf("DUCKAT", 0) && r.time().time() < envf("DUCKAT", 0) + 0.02) r.input().pressKey(fw::Key::S);
    };
    // Counts unscaled time, so the loop still ends if the game stops its clock.
    while (rt.time().unscaledTime() < secs) { rt.runFrame(1.0f / 60); ++frames; }
    auto* pc = rt.findObjectOfType<PlayerController>();
    if (pc) { auto p = pc->transform().position(); std::printf("rider at %.2f %.2f state %d coins %d\n", p.x, p.y, (int)pc->currentPlayerState, Tovi::coinCount); }
    auto* r = fw::rendererOf(rt);
    ASSERT_TRUE(r->saveScreenshot(std::getenv("SHOT") ? std::getenv("SHOT") : "/tmp/ride.png"));
    // Leaving out the first letter matches both "Error" and "error".
    for (auto& l : rt.log().lines()) if (l.find("rror") != std::string::npos || l.find("Render") != std::string::npos) std::printf("log: %s\n", l.c_str());
}
