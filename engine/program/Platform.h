#pragma once
// The platform modules: their component classes and their systems.
#include <chrono>
#include <optional>
#include <string>
namespace fw {

class ClassRegistry;
class Input;
class Runtime;

struct PlatformOptions {
    bool headless = true;   // no window
    bool pictures = false;  // an offscreen picture will be asked for (screenshot, benchmark)
    bool benchmark = false; // draw every frame and wait for it, so that frame times are honest
    int quality = -1;       // a quality level asked for on the command line (-1: the device's)
    bool sizeGiven = false; // the command line chose the window's size; else it fits the display
};

/// Registers the component classes of physics, rendering, UI and audio.
void registerPlatformComponents(ClassRegistry& classes);
/// Adds the physics, rendering, UI and audio systems to the runtime. A window whose size the
/// command line did not give opens at the player's last size, or the default, fitted to the display.
void installPlatform(Runtime& rt, const PlatformOptions& options);

} // namespace fw

namespace fw {

/// Windowed runs: reads the window's events into input, resizes, fullscreen, close.
void pumpPlatformEvents(Runtime& rt);
/// The same, with the keys, pointer and pads going to `into` instead of the runtime's input.
void pumpPlatformEvents(Runtime& rt, Input& into);
/// Scripted `button NAME`: presses (down) or releases the named object's UI element, through
/// the pointer path a touch takes.
void scriptButton(Runtime& rt, const std::string& objectName, bool down);
/// Scripted `text NAME STRING`: types into the named object's input field, through the
/// text-input path.
void scriptText(Runtime& rt, const std::string& objectName, const std::string& text);
/// When the renderer presented its first frame; nothing when it has drawn none.
std::optional<std::chrono::steady_clock::time_point> firstPresentedAt(Runtime& rt);
/// Renders the current frame offscreen (or in the window) and writes it as PNG; false on failure.
bool savePlatformScreenshot(Runtime& rt, const std::string& path);

} // namespace fw
