/*
 * Expands bitmaps to RGBA and splits quads into triangles for a painter.
 */
#include "engine/ui/UiPainter.h"

namespace fw {

std::vector<std::uint8_t> UiBitmap::toRgba() const {
    if (alpha.empty()) return rgba;
    // Every byte starts at 255, so the colour stays white once alpha is filled in.
    std::vector<std::uint8_t> out(alpha.size() * 4, 255);
    for (std::size_t i = 0; i < alpha.size(); ++i)
        out[i * 4 + 3] = alpha[i];
    return out;
}

void appendQuad(std::vector<UiVertex>& out, Vec2 lo, Vec2 hi, Vec2 uvLo, Vec2 uvHi) {
    const UiVertex a{lo, uvLo}, b{{hi.x, lo.y}, {uvHi.x, uvLo.y}}, c{hi, uvHi},
        d{{lo.x, hi.y}, {uvLo.x, uvHi.y}};
    out.insert(out.end(), {a, b, c, a, c, d});
}

} // namespace fw
