#pragma once
// The platform modules: their component classes and their systems.
#include <string>
namespace fw {

class ClassRegistry;
class Runtime;

struct PlatformOptions {
    bool headless = true;      // no window
    bool pictures = false;     // an offscreen picture will be asked for (screenshot, benchmark)
};

/// Registers the component classes of physics, rendering, UI and audio.
void registerPlatformComponents(ClassRegistry& classes);
/// Adds the physics, rendering, UI and audio systems to the runtime.
void installPlatform(Runtime& rt, const PlatformOptions& options);

} // namespace fw

namespace fw {

/// Windowed runs: reads the window's events into input, resizes, fullscreen, close.
void pumpPlatformEvents(Runtime& rt);
/// Presses (down) or releases the UI element of the named object, through the pointer path.
void pressUiElement(Runtime& rt, const std::string& objectName, bool down);
/// Types text into the input field of the named object, through the text-input path.
void typeIntoUiField(Runtime& rt, const std::string& objectName, const std::string& text);
/// Renders the current frame offscreen (or in the window) and writes it as PNG; false on failure.
bool savePlatformScreenshot(Runtime& rt, const std::string& path);

} // namespace fw
