/*
 * Chooses window sizes in pixels that fit a display's usable area. Both public functions take the
 * title bar off with room() and compare with fits(), and the offered list falls back to
 * startWindowSize() when no common size fits.
 */
#include "engine/render/WindowSize.h"

#include <algorithm>
#include <cmath>

namespace fw {
namespace {

constexpr int kTitleBar = 48; // pixels a window manager's frame may take above the window
constexpr WindowSize kSmallest{320, 180};
constexpr WindowSize kCommonSizes[] = {{800, 480},   {1024, 576},  {1280, 720}, {1600, 900},
                                       {1920, 1080}, {2560, 1440}, {3840, 2160}};

WindowSize room(WindowSize area) {
    return {area.width, std::max(kSmallest.height, area.height - kTitleBar)};
}

bool fits(WindowSize size, WindowSize space) {
    return size.width <= space.width && size.height <= space.height;
}

} // namespace

WindowSize startWindowSize(std::optional<WindowSize> displayArea, std::optional<WindowSize> stored) {
    // A stored size counts only when both sides are positive; otherwise the default replaces it
    // whole.
    WindowSize wanted = stored && stored->width > 0 && stored->height > 0 ? *stored : kDefaultWindowSize;
    if (!displayArea || displayArea->width <= 0 || displayArea->height <= 0) return wanted;
    const WindowSize space = room(*displayArea);
    if (fits(wanted, space)) return wanted;
    // The tighter side sets the scale. 1280 x 720 on a 1024 x 768 area has 1024 x 720 to fit in,
    // so the scale is 0.8 and the result 1024 x 576.
    const double scale = std::min(static_cast<double>(space.width) / wanted.width,
                                  static_cast<double>(space.height) / wanted.height);
    // The minimum is applied last and to each side by itself, so it takes precedence over the fit
    // and the shape.
    return {std::max(kSmallest.width, static_cast<int>(std::floor(wanted.width * scale))),
            std::max(kSmallest.height, static_cast<int>(std::floor(wanted.height * scale)))};
}

std::vector<WindowSize> offeredWindowSizes(std::optional<WindowSize> displayArea) {
    std::vector<WindowSize> sizes;
    for (WindowSize s : kCommonSizes)
        if (!displayArea || fits(s, room(*displayArea))) sizes.push_back(s);
    if (sizes.empty()) sizes.push_back(startWindowSize(displayArea, std::nullopt));
    return sizes;
}

} // namespace fw
