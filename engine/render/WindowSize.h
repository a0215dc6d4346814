#pragma once
// The window's size: the one it opens at on a display, and the ones the player may choose.
#include <optional>
#include <vector>

namespace fw {

struct WindowSize {
    int width = 0;
    int height = 0;
    bool operator==(const WindowSize&) const = default;
};

/// The stored window size's preference keys (ints, pixels).
inline constexpr const char* kWindowWidthKey = "WindowWidth";
inline constexpr const char* kWindowHeightKey = "WindowHeight";
/// The size a window opens at when neither the player nor the command line chose one.
inline constexpr WindowSize kDefaultWindowSize{1280, 720};

/// The size to open at on a display with this usable area (nothing: unknown): the stored size
/// or else the default, shrunk to fit the area (its shape kept) with room for the title bar.
WindowSize startWindowSize(std::optional<WindowSize> displayArea, std::optional<WindowSize> stored);
/// The common sizes that fit the display's usable area (all of them when it is unknown),
/// smallest first; never empty.
std::vector<WindowSize> offeredWindowSizes(std::optional<WindowSize> displayArea);

} // namespace fw
