#include "game/host/ToviResolutionManager.h"

#include "engine/app/Device.h"
#include "engine/reflect/Fields.h"
#include "engine/render/RenderModule.h"
#include "engine/scene/Runtime.h"
#include "game/core/GameState.h"

void ToviResolutionManager::describe(fw::FieldVisitor& f) {
    Component::describe(f);
    f.field("width", width);
    f.field("height", height);
}

void ToviResolutionManager::onStart() {
    fw::Runtime& rt = runtime();
    GameState& state = GameState::of(rt);
    if (state.OnlyOnce) return;
    state.OnlyOnce = true;
    width = rt.screen().width;
    height = rt.screen().height;
    fw::Renderer* renderer = fw::rendererOf(rt);
    if (!renderer) {
        log().write("ToviResolutionManager: no renderer; the device keeps its settings");
        return;
    }
    // A desktop keeps the player's frame rate (or the display's); the target is a phone's.
    if (rt.device().handheld()) renderer->setTargetFrameRate(kFrameRate);

    using O = fw::ScreenOrientation;
    const O o = renderer->orientation();
    const bool portrait = o == O::Portrait || o == O::PortraitUpsideDown;
    const bool landscape = o == O::LandscapeLeft || o == O::LandscapeRight;
    // A desktop window already fills its own part of the screen, so the window is left as the
    // player has it (F11 still switches); only the drawing resolution changes.
    const bool fullscreen = renderer->fullscreen();
    bool effects = false;
    if (height > kLargeScreen && portrait) {
        renderer->setResolution(720, 1280, fullscreen);
        effects = true;
    } else if (width > kLargeScreen && landscape) {
        renderer->setResolution(1280, 720, fullscreen);
        effects = true;
    } else {
        renderer->setResolution(static_cast<int>(width / 1.25), static_cast<int>(height / 1.25), fullscreen);
    }
    state.isEffectsEnabled = effects;
    if (rt.device().systemMemoryMB() < kEffectsMemoryMB) state.isEffectsEnabled = false;
    // A software rasteriser draws every pixel on the CPU: the weakest device there is.
    if (renderer->softwareRasterizer()) state.isEffectsEnabled = false;
    const int asked = renderer->quality().requestedLevel;
    if (asked >= 0) state.isEffectsEnabled = asked >= 1;
    renderer->setQualityLevel(asked >= 0 ? asked : (state.isEffectsEnabled ? 1 : 0));
}
