#include "engine/ui/UiPainter.h"

namespace fw {

void appendQuad(std::vector<UiVertex>& out, Vec2 lo, Vec2 hi, Vec2 uvLo, Vec2 uvHi) {
    const UiVertex a{lo, uvLo}, b{{hi.x, lo.y}, {uvHi.x, uvLo.y}}, c{hi, uvHi},
        d{{lo.x, hi.y}, {uvLo.x, uvHi.y}};
    out.insert(out.end(), {a, b, c, a, c, d});
}

} // namespace fw
