#pragma once
// Counting the pixels of a colour in a screenshot, for the checks that look at what was drawn.
#include <cmath>

#include "engine/render/Image.h"

namespace uitest {

inline bool near(const fw::Color& a, const fw::Color& b, float tolerance) {
    return std::abs(a.r - b.r) < tolerance && std::abs(a.g - b.g) < tolerance &&
           std::abs(a.b - b.b) < tolerance;
}

/// Counts the pixels of a colour inside a rectangle given with y counted from the bottom.
inline int countNear(const fw::Image& img, int x0, int y0, int x1, int y1, const fw::Color& c,
                     float tolerance = 0.06f) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            n += near(img.at(x, img.height - 1 - y), c, tolerance);
    return n;
}

/// The share of the pixels of such a rectangle that have the colour.
inline double shareNear(const fw::Image& img, int x0, int y0, int x1, int y1, const fw::Color& c) {
    return static_cast<double>(countNear(img, x0, y0, x1, y1, c)) / ((x1 - x0) * (y1 - y0));
}

} // namespace uitest
