#pragma once
// What the UI asks of a drawing back-end: tinted, textured triangles in screen pixels.
//
// The UI pass hands its elements to a painter in drawing order (back to front). The program's
// painter forwards to the renderer; tests use a painter that only records.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/math/Math.h"

namespace fw {

/// A picture, rows from the top: RGBA at 8 bits a channel, or white of which only the alpha is
/// kept, a byte a pixel (text, whose colour comes from the tint). Shared and never changed once
/// made, so a back-end may keep a texture for it as long as the picture lives.
struct UiBitmap {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // 4 bytes a pixel; empty for a white picture
    std::vector<std::uint8_t> alpha; // a byte a pixel of a white picture; empty for an RGBA one

    std::size_t bytes() const { return rgba.size() + alpha.size(); }
    /// The picture as RGBA, 4 bytes a pixel.
    std::vector<std::uint8_t> toRgba() const;
};

/// A corner of a triangle: a screen pixel (origin bottom left) and a point of the picture as
/// fractions of its size (u to the right, v upwards, so v 0 is the bottom row).
struct UiVertex {
    Vec2 position{0, 0};
    Vec2 uv{0, 0};
};

class UiPainter {
  public:
    virtual ~UiPainter() = default;
    /// Draws triangles (three vertices each) of the picture, each texel multiplied by tint.
    virtual void triangles(const std::shared_ptr<const UiBitmap>& picture, std::span<const UiVertex> vertices,
                           Color tint) = 0;
};

/// Adds the two triangles of an axis-aligned quad to out.
void appendQuad(std::vector<UiVertex>& out, Vec2 lo, Vec2 hi, Vec2 uvLo, Vec2 uvHi);

} // namespace fw
