/*
 * Makes small procedural pictures and moves pictures to and from PNG files. Pixels are four bytes,
 * RGBA, in tightly packed rows, and row 0 is the first row of the PNG. The patterned generators
 * start from a solid picture and overwrite pixels through Image::set, which turns float colours
 * into bytes. The two PNG functions report failure by their result and, if the caller passes a
 * string, by a message starting with the path.
 */
#include "engine/render/Image.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include <png.h>

namespace fw {
namespace {

std::uint8_t toByte(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

Color mix(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Scrambles a cell and seed into a repeatable value from 0 to 1, both included. Unsigned
// arithmetic lets the products wrap harmlessly, and 24 bits are as many as a float holds exactly.
float hashCell(int x, int y, std::uint32_t seed) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u +
                      static_cast<std::uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return static_cast<float>(h & 0xffffff) / static_cast<float>(0xffffff);
}

// Value noise that wraps every `period` cells, so the texture tiles.
float valueNoise(float x, float y, int period, std::uint32_t seed) {
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
    auto cell = [&](int cx, int cy) {
        // The remainder of a negative number is negative in C++, hence the second step: with
        // period 8, cell -1 gives -1, then 7, the last cell.
        return hashCell(((cx % period) + period) % period, ((cy % period) + period) % period, seed);
    };
    // The smooth weight has no slope at 0 and 1, so cell borders show no creases; 0.25 becomes
    // 0.156.
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const float a = cell(x0, y0) + (cell(x0 + 1, y0) - cell(x0, y0)) * sx;
    const float b = cell(x0, y0 + 1) + (cell(x0 + 1, y0 + 1) - cell(x0, y0 + 1)) * sx;
    return a + (b - a) * sy;
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

} // namespace

// Coordinates are not checked: x and y must lie inside the picture. Widening before the
// multiplication keeps the index of a large picture from overflowing int.
Color Image::at(int x, int y) const {
    const std::size_t i =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    return {rgba[i] / 255.0f, rgba[i + 1] / 255.0f, rgba[i + 2] / 255.0f, rgba[i + 3] / 255.0f};
}

void Image::set(int x, int y, const Color& c) {
    const std::size_t i =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    rgba[i] = toByte(c.r);
    rgba[i + 1] = toByte(c.g);
    rgba[i + 2] = toByte(c.b);
    rgba[i + 3] = toByte(c.a);
}

Image makeSolidImage(int w, int h, const Color& c) {
    Image img{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4)};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.set(x, y, c);
    return img;
}

Image makeCheckerImage(int size, int cells, const Color& a, const Color& b) {
    Image img = makeSolidImage(size, size, a);
    // The inner max prevents division by zero and the outer one a cell of no pixels. Whole
    // division can give more cells than asked: size 10 with 4 cells makes cells of 2 pixels, five
    // across.
    const int cell = std::max(1, size / std::max(1, cells));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if (((x / cell) + (y / cell)) % 2) img.set(x, y, b);
    return img;
}

Image makeNoiseImage(int size, float scale, const Color& a, const Color& b, std::uint32_t seed) {
    Image img = makeSolidImage(size, size, a);
    // Only a whole number of cells can wrap at the picture's edge, so a scale of 4.4 is rounded to
    // 4.
    const int period = std::max(1, static_cast<int>(std::lround(scale)));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float u = static_cast<float>(x) / static_cast<float>(size) * static_cast<float>(period);
            const float v = static_cast<float>(y) / static_cast<float>(size) * static_cast<float>(period);
            // Two octaves: broad patches with a little grain.
            const float n =
                valueNoise(u, v, period, seed) * 0.7f + valueNoise(u * 4, v * 4, period * 4, seed + 1) * 0.3f;
            img.set(x, y, mix(a, b, n));
        }
    return img;
}

Image makeStripesImage(int size, int count, const Color& a, const Color& b) {
    Image img = makeSolidImage(size, size, a);
    // One stripe is a band of a and a band of b, hence count * 2: size 64 with 4 stripes gives
    // bands of 8 rows, beginning with a.
    const int band = std::max(1, size / std::max(1, count * 2));
    for (int y = 0; y < size; ++y)
        if ((y / band) % 2)
            for (int x = 0; x < size; ++x)
                img.set(x, y, b);
    return img;
}

// Blends from a in the middle to b at the rim; the corners lie beyond the radius and stay b.
Image makeSpotImage(int size, const Color& a, const Color& b) {
    Image img = makeSolidImage(size, size, b);
    const float half = static_cast<float>(size) / 2;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Half a pixel is added to measure from pixel centres, which keeps the spot symmetric:
            // at size 4 the columns lie at -0.75, -0.25, 0.25 and 0.75.
            const float dx = (static_cast<float>(x) + 0.5f - half) / half,
                        dy = (static_cast<float>(y) + 0.5f - half) / half;
            const float d = std::min(1.0f, std::sqrt(dx * dx + dy * dy));
            const float t = d * d * (3 - 2 * d);
            img.set(x, y, mix(a, b, t));
        }
    return img;
}

bool writePng(const std::filesystem::path& path, const Image& image, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = path.string() + ": " + why;
        return false;
    };
    // The size check also guards the row pointers below, which would otherwise run past the
    // buffer.
    if (image.empty() || image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4)
        return fail("no picture to write");
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.string().c_str(), "wb"));
    if (!file) return fail("cannot open for writing");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        // png may still be null here, which libpng's destroy call accepts.
        png_destroy_write_struct(&png, nullptr);
        return fail("out of memory");
    }
    // libpng reports errors by jumping back to this point, where setjmp then returns non-zero. The
    // file was opened before it, so its owner closes it on this path too.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return fail("write failed");
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // A low zlib level trades some file size for faster writing.
    png_set_compression_level(png, 3);
    png_write_info(png, info);
    for (int y = 0; y < image.height; ++y)
        png_write_row(png, image.rgba.data() + static_cast<std::size_t>(y) * image.width * 4);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered bytes may fail only when they reach the disk, for instance a full one, so they are
    // flushed before success is reported.
    if (std::fflush(file.get()) != 0) return fail("write failed");
    return true;
}

// Reads in two steps: the header gives the size, then the pixels are decoded into a buffer made to
// fit. A failure in either returns an empty picture.
Image readPng(const std::filesystem::path& path, std::string* error) {
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&img, path.string().c_str())) {
        if (error) *error = path.string() + ": " + img.message;
        return {};
    }
    // Asking for this format makes libpng convert grey, palette or 16-bit files to 8-bit RGBA. It
    // must be set before PNG_IMAGE_SIZE, which depends on it.
    img.format = PNG_FORMAT_RGBA;
    Image out{static_cast<int>(img.width), static_cast<int>(img.height), {}};
    out.rgba.resize(PNG_IMAGE_SIZE(img));
    // A row stride of 0 means tightly packed rows, as Image::at expects.
    if (!png_image_finish_read(&img, nullptr, out.rgba.data(), 0, nullptr)) {
        if (error) *error = path.string() + ": " + img.message;
        png_image_free(&img);
        return {};
    }
    return out;
}

} // namespace fw
