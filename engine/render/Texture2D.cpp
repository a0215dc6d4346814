/*
 * Uploads RGBA pictures stored top row first into GL textures, whose first row is the bottom one.
 * Both constructors create the texture with makeBound() and then set its sampling; update()
 * replaces the whole picture and rebuilds the smaller levels, while updateRegion() writes a
 * rectangle of level 0 only. Each method that calls GL first checks that context_ is still alive,
 * and a name_ of 0 marks a texture that was never created. Uploads leave the texture bound on the
 * active unit.
 */
#include "engine/render/Texture2D.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include <epoxy/gl.h>

namespace fw {
namespace {

// GL's first row is the bottom one; flipping while uploading keeps v = 0 at the bottom.
std::vector<std::uint8_t> bottomRowFirst(const std::uint8_t* rgba, int w, int h) {
    const std::size_t row = static_cast<std::size_t>(w) * 4;
    std::vector<std::uint8_t> flipped(row * static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y)
        std::memcpy(flipped.data() + row * static_cast<std::size_t>(h - 1 - y),
                    rgba + row * static_cast<std::size_t>(y), row);
    return flipped;
}

// A new texture of w x h, bound, its first level from rgba (rows as GL takes them) or unset.
unsigned makeBound(int w, int h, const std::uint8_t* rgba) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return name;
}

} // namespace

Texture2D::Texture2D(const std::uint8_t* rgba, int w, int h, bool smooth, std::weak_ptr<const void> context)
    : width_(w), height_(h), context_(std::move(context)) {
    // With the context gone name_ stays 0, so later updates do nothing, though the size is still
    // reported.
    if (context_.expired()) return;
    // Only storage is made here. update() then fills it and leaves the texture bound, which the
    // parameter calls below depend on.
    name_ = makeBound(w, h, nullptr);
    update(rgba);
    const GLint filter = smooth ? GL_LINEAR : GL_NEAREST;
    // One mipmap level per sample: blending two levels doubles the cost in software for little gain.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, smooth ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
}

Texture2D::Texture2D(int w, int h, std::weak_ptr<const void> context)
    : width_(w), height_(h), context_(std::move(context)) {
    if (context_.expired()) return;
    // Without data glTexImage2D leaves the contents undefined, so zeros are uploaded to make the
    // untouched parts transparent.
    const std::vector<std::uint8_t> clear(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 0);
    name_ = makeBound(w, h, clear.data());
    // Tells GL that level 0 is the whole chain, so no smaller levels are looked for.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

void Texture2D::updateRegion(int x, int y, int w, int h, const std::uint8_t* rgba) {
    if (!name_ || context_.expired() || !rgba || w <= 0 || h <= 0) return;
    glBindTexture(GL_TEXTURE_2D, name_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const std::vector<std::uint8_t> flipped = bottomRowFirst(rgba, w, h);
    // y counts from the top but GL counts from the bottom, so the region's lowest row is height_ -
    // y - h. In a texture 256 high, y = 10 and h = 20 start at GL row 226 and end at 245, which is
    // row 10 from the top.
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, height_ - y - h, w, h, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
}

Texture2D::~Texture2D() {
    // Once the context has gone its names mean nothing, and the same number could belong to a
    // texture of another context.
    if (name_ && !context_.expired()) {
        GLuint name = name_;
        glDeleteTextures(1, &name);
    }
}

void Texture2D::update(const std::uint8_t* rgba) {
    if (!name_ || context_.expired() || !rgba) return;
    glBindTexture(GL_TEXTURE_2D, name_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    std::vector<std::uint8_t> flipped = bottomRowFirst(rgba, width_, height_);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
    // The smaller levels are averaged here: a software rasteriser's own mipmap pass compiles a
    // drawing pipeline first, which costs far more than these few small pictures.
    int w = width_, h = height_, level = 0;
    std::vector<std::uint8_t> next;
    // Halves each side, rounding down but not below 1, until 1 x 1, which is the full chain GL
    // expects for mipmapped filtering: 8 x 2 gives 4 x 1, 2 x 1 and 1 x 1.
    while (w > 1 || h > 1) {
        const int nw = std::max(1, w / 2), nh = std::max(1, h / 2);
        next.assign(static_cast<std::size_t>(nw) * static_cast<std::size_t>(nh) * 4, 0);
        // Reads the current source level. The clamping matters once a side is 1: with h = 1, row 2
        // * y + 1 would be row 1 and is read as row 0 again.
        auto at = [&](int x, int y, int c) {
            return flipped[(static_cast<std::size_t>(std::min(y, h - 1)) * static_cast<std::size_t>(w) +
                            static_cast<std::size_t>(std::min(x, w - 1))) *
                               4 +
                           static_cast<std::size_t>(c)];
        };
        for (int y = 0; y < nh; ++y)
            for (int x = 0; x < nw; ++x)
                for (int c = 0; c < 4; ++c) {
                    const int sum = at(2 * x, 2 * y, c) + at(2 * x + 1, 2 * y, c) + at(2 * x, 2 * y + 1, c) +
                                    at(2 * x + 1, 2 * y + 1, c);
                    // Adding 2 rounds to nearest instead of down: a sum of 10 gives 3. The largest
                    // sum, 1020, gives 255, so the byte cannot overflow.
                    next[(static_cast<std::size_t>(y) * static_cast<std::size_t>(nw) +
                          static_cast<std::size_t>(x)) *
                             4 +
                         static_cast<std::size_t>(c)] = static_cast<std::uint8_t>((sum + 2) / 4);
                }
        glTexImage2D(GL_TEXTURE_2D, ++level, GL_RGBA8, nw, nh, 0, GL_RGBA, GL_UNSIGNED_BYTE, next.data());
        // at() captures flipped, w and h by reference, so the swap and the new size must change
        // together for the level just made to become the next source.
        flipped.swap(next);
        w = nw;
        h = nh;
    }
}

unsigned Texture2D::glName() const {
    return context_.expired() ? 0 : name_;
}

} // namespace fw
