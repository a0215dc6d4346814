#pragma once
// An RGBA picture in memory (rows from the top, straight alpha): PNG files and the procedural
// textures that the material definitions name.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/math/Math.h"

namespace fw {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    bool empty() const { return width <= 0 || height <= 0; }
    /// The pixel at (x, y), y counted from the top row.
    Color at(int x, int y) const;
    void set(int x, int y, const Color& c);
};

/// A new picture of one colour.
Image makeSolidImage(int w, int h, const Color& c);
/// A checkerboard of `cells` x `cells` squares in two colours.
Image makeCheckerImage(int size, int cells, const Color& a, const Color& b);
/// Smooth value noise between two colours (seeded, so the same recipe gives the same picture).
Image makeNoiseImage(int size, float scale, const Color& a, const Color& b, std::uint32_t seed);
/// Horizontal stripes (`count` of them) in two colours.
Image makeStripesImage(int size, int count, const Color& a, const Color& b);
/// A soft round spot: colour a in the middle fading to b at the edge.
Image makeSpotImage(int size, const Color& a, const Color& b);

/// Writes an 8-bit RGBA PNG; false (and why in error) when it cannot.
bool writePng(const std::filesystem::path& path, const Image& image, std::string* error = nullptr);
/// Reads a PNG of any common layout into RGBA; an empty image (and why in error) when it cannot.
Image readPng(const std::filesystem::path& path, std::string* error = nullptr);

} // namespace fw
