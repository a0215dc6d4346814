/*
 * Connects the physics, rendering, UI, audio and gamepad modules to one Runtime, then carries
 * window events and scripted input to them. Component classes are registered by a separate call,
 * while installPlatform sets up the systems in a deliberate order. Later calls look the renderer
 * up from the runtime each time and cope with there being none.
 */
#include "engine/program/Platform.h"

#include <SDL2/SDL.h>

#include <memory>
#include <string>

#include "engine/app/Device.h"
#include "engine/audio/AudioModule.h"
#include "engine/input/Gamepads.h"
#include "engine/input/SdlInput.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/prefs/Preferences.h"
#include "engine/reflect/ClassRegistry.h"
#include "engine/render/GlContext.h"
#include "engine/render/RenderModule.h"
#include "engine/scene/Runtime.h"
#include "engine/ui/UiModule.h"

namespace fw {

void registerPlatformComponents(ClassRegistry& classes) {
    registerPhysicsComponents(classes);
    registerRenderComponents(classes);
    registerUiComponents(classes);
    registerAudioComponents(classes);
}

void installPlatform(Runtime& rt, const PlatformOptions& options) {
    installPhysics(rt);
    if (!options.headless && !options.sizeGiven) {
        Preferences& prefs = rt.prefs();
        std::optional<WindowSize> stored;
        // Both keys are needed; a width without a height counts as no stored size. startWindowSize
        // receives the stored size along with the display's area and decides the result, which is
        // in rt.screen() before the renderer is installed.
        if (prefs.hasKey(kWindowWidthKey) && prefs.hasKey(kWindowHeightKey))
            stored = WindowSize{prefs.getInt(kWindowWidthKey), prefs.getInt(kWindowHeightKey)};
        const WindowSize size = startWindowSize(GlContext::firstDisplayArea(), stored);
        rt.screen().width = size.width;
        rt.screen().height = size.height;
    }
    RenderOptions render;
    render.headless = options.headless;
    // A benchmark asks for pictures by itself, even when no screenshot is wanted.
    render.pictures = options.pictures || options.benchmark;
    render.everyFrame = options.benchmark;
    render.finishEachFrame = options.benchmark;
    render.unpaced = options.benchmark;
    Renderer& renderer = installRenderer(rt, render);
    // Zero is a real level, so only a negative value leaves the renderer's own choice alone.
    if (options.quality >= 0) {
        renderer.quality().requestedLevel = options.quality;
        renderer.setQualityLevel(options.quality);
    }
    installUi(rt);
    // Audio after rendering, so that the sound device closes before the video side shuts SDL down.
    installAudio(rt);
    // Gamepads only where there is a window to play in; a headless run is driven by its script.
    if (!options.headless) {
        // Handed to the runtime only once open has succeeded. Otherwise the object is dropped
        // here, the run goes on without pads, and the event loop finds a null pointer.
        auto pads = std::make_unique<Gamepads>();
        std::string problem;
        if (pads->open(problem))
            rt.setGamepads(std::move(pads));
        else
            rt.log().write("Gamepads unavailable: " + problem);
    }
}

void pumpPlatformEvents(Runtime& rt) {
    pumpPlatformEvents(rt, rt.input());
}

// Each event goes to the first taker: quit, then the renderer's window handling, then the
// gamepads, and last the keys and pointer. The loop runs until the queue is empty, even after a
// quit. The screen size is read anew for each event, so a change made while draining counts for
// the events after it.
void pumpPlatformEvents(Runtime& rt, Input& into) {
    Renderer* renderer = rendererOf(rt);
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) {
            rt.device().quit();
            continue;
        }
        if (renderer && renderer->handleWindowEvent(e)) continue;
        if (Gamepads* pads = rt.gamepads(); pads && pads->handle(e, into)) continue;
        applySdlEvent(e, into, rt.screen().width, rt.screen().height);
    }
}

void scriptButton(Runtime& rt, const std::string& objectName, bool down) {
    if (down)
        pressUiElement(rt, objectName);
    else
        releaseUiElement(rt, objectName);
}

void scriptText(Runtime& rt, const std::string& objectName, const std::string& text) {
    typeIntoField(rt, objectName, text);
}

std::optional<std::chrono::steady_clock::time_point> firstPresentedAt(Runtime& rt) {
    Renderer* renderer = rendererOf(rt);
    // Without a renderer the answer is the same as for one that has presented nothing.
    return renderer ? renderer->firstPresentedAt() : std::nullopt;
}

bool savePlatformScreenshot(Runtime& rt, const std::string& path) {
    Renderer* renderer = rendererOf(rt);
    return renderer && renderer->saveScreenshot(path);
}

} // namespace fw
