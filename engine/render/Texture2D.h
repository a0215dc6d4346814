#pragma once
// A picture on the graphics card, made by the renderer (Draw2D::createTexture, the material
// library) while its context is open.
//
// Pixels are RGBA, 8 bits a channel, rows from the top, straight (not premultiplied) alpha.
// A texture coordinate v of 0 is the bottom row, 1 the top row. A texture that outlives the
// renderer's context becomes an empty handle; releasing it then is harmless.
#include <cstdint>
#include <memory>

namespace fw {

class Texture2D {
  public:
    /// Uploads rgba (w * h * 4 bytes); smooth picks linear filtering, otherwise nearest.
    /// `context` lives exactly as long as the GL context the texture belongs to.
    Texture2D(const std::uint8_t* rgba, int w, int h, bool smooth, std::weak_ptr<const void> context);
    /// A see-through texture of w x h, linearly filtered, without smaller levels, whose parts
    /// updateRegion fills (an atlas).
    Texture2D(int w, int h, std::weak_ptr<const void> context);
    ~Texture2D();
    Texture2D(const Texture2D&) = delete;
    Texture2D& operator=(const Texture2D&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    /// Replaces the pixels; the size stays (rgba holds width() * height() * 4 bytes).
    void update(const std::uint8_t* rgba);
    /// Replaces the w x h pixels whose top-left corner is x, y (counted from the top-left).
    void updateRegion(int x, int y, int w, int h, const std::uint8_t* rgba);
    /// The GL texture name (0 once the context is gone).
    unsigned glName() const;

  private:
    unsigned name_ = 0;
    int width_ = 0;
    int height_ = 0;
    std::weak_ptr<const void> context_;
};

} // namespace fw
