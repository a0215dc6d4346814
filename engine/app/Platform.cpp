/*
 * Joins the program to the audio and UI modules: it registers their component classes, installs
 * them on a runtime and forwards scripted presses, releases and text to UI elements by object
 * name.
 */
#include "engine/app/Platform.h"

#include "engine/audio/AudioModule.h"
#include "engine/reflect/ClassRegistry.h"
#include "engine/scene/Runtime.h"
#include "engine/ui/UiModule.h"

namespace fw {

void registerPlatformComponents(ClassRegistry& classes) {
    registerAudioComponents(classes);
    registerUiComponents(classes);
}

void installPlatform(Runtime& rt, const PlatformOptions& options) {
    installAudio(rt);
    installUi(rt);
}

void pumpPlatformEvents(Runtime& rt) {}

// The input script's button-down hook passes true and its button-up hook passes false.
void scriptButton(Runtime& rt, const std::string& objectName, bool down) {
    if (down)
        pressUiElement(rt, objectName);
    else
        releaseUiElement(rt, objectName);
}

void scriptText(Runtime& rt, const std::string& objectName, const std::string& text) {
    typeIntoField(rt, objectName, text);
}

bool savePlatformScreenshot(Runtime& rt, const std::string& path) { return false; }

} // namespace fw
