/*
 * Turns a string into tinted quads inside a laid-out rectangle. Drawing picks a font size, scales
 * it to screen pixels, asks the text renderer for a wrapped block picture, then places that block
 * by its alignment. The size search measures with the same pixel conversion as drawing, so both
 * see the same glyph size.
 */
#include "engine/ui/UiText.h"

#include <algorithm>
#include <cmath>

#include "engine/reflect/Fields.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/TextRenderer.h"

namespace fw {
namespace {

// Canvas units to screen pixels, at least 1: size 24 at scale 1.5 gives 36. The absolute value
// keeps a flipped element's size positive.
int pixelSize(int size, const UiLayout& layout) {
    return std::max(1, static_cast<int>(std::lround(static_cast<float>(size) * std::abs(layout.scale.y))));
}

} // namespace

UiText::UiText() {
    raycastTarget = false;
}

int UiText::shownFontSize(TextRenderer& renderer, const UiLayout& layout) const {
    if (!bestFit) return fontSize;
    const ScreenRect rect = layout.screenRect();
    const int maxWidth = static_cast<int>(std::floor(rect.width));
    auto fits = [&](int size) {
        const int px = pixelSize(size, layout);
        const auto lines = renderer.wrap(text, px, maxWidth);
        if (static_cast<float>(lines.size()) * static_cast<float>(renderer.lineHeight(px)) > rect.height)
            return false;
        return std::all_of(lines.begin(), lines.end(), [&](const auto& l) { return l.width <= maxWidth; });
    };
    // Fitting only gets easier as the size shrinks, so search for the largest size that fits.
    int lo = std::min(minFontSize, maxFontSize), hi = std::max(minFontSize, maxFontSize);
    // The loop below takes lo as fitting, so the smallest size is tested first and returned even
    // when it overflows.
    if (!fits(lo)) return lo;
    while (lo < hi) {
        // Rounds up so that the range shrinks each time: with lo 10 and hi 11, rounding down would
        // test 10 forever.
        const int mid = (lo + hi + 1) / 2;
        if (fits(mid))
            lo = mid;
        else
            hi = mid - 1;
    }
    return lo;
}

Vec2 UiText::placeBlock(const ScreenRect& rect, Vec2 blockSize) const {
    Vec2 p;
    const int h = horizontalAlignment(), v = verticalAlignment();
    p.x = h == 0   ? rect.x
          : h == 1 ? rect.x + (rect.width - blockSize.x) * 0.5f
                   : rect.x + rect.width - blockSize.x;
    // y grows upwards, so upper alignment subtracts the block's height from the top edge; a block
    // taller than the rectangle then runs out below it.
    p.y = v == 0   ? rect.y + rect.height - blockSize.y
          : v == 1 ? rect.y + (rect.height - blockSize.y) * 0.5f
                   : rect.y;
    // Whole pixels keep the glyphs sharp.
    return glm::round(p);
}

void UiText::draw(UiDrawContext& context, const UiLayout& layout, float groupAlpha) {
    if (text.empty()) return;
    const Color tint = drawnColor(groupAlpha);
    if (tint.a <= 0) return;
    const ScreenRect rect = layout.screenRect();
    const int px = pixelSize(shownFontSize(context.text, layout), layout);
    const float width = outline >= 0 ? outline : layout.canvas ? layout.canvas->textOutline : 0;
    const int outlinePx =
        width > 0 ? std::max(1, static_cast<int>(std::lround(width * std::abs(layout.scale.y)))) : 0;
    const auto& block = context.text.block(text, px, static_cast<int>(std::floor(rect.width)),
                                           horizontalAlignment(), outlinePx);
    if (!block.picture) return;
    const Vec2 size(static_cast<float>(block.width), static_cast<float>(block.height));
    const Vec2 margin(static_cast<float>(block.margin));
    // The picture is larger than the block by the margin on each side; aligning without it keeps
    // an outline from shifting the text.
    const Vec2 lo = placeBlock(rect, size) - margin;
    std::vector<UiVertex> quad;
    appendQuad(quad, lo, lo + size + 2.0f * margin, {0, 0}, {1, 1});
    if (block.outline) {
        Color edge = outlineColor;
        // The outline fades along with the text.
        edge.a *= tint.a;
        context.painter.triangles(block.outline, quad, edge);
    }
    context.painter.triangles(block.picture, quad, tint);
}

void UiText::describe(FieldVisitor& f) {
    UiGraphic::describe(f);
    f.field("text", text);
    f.field("fontSize", fontSize);
    enumField(f, "alignment", alignment,
              {"UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter", "MiddleRight",
               "LowerLeft", "LowerCenter", "LowerRight"});
    f.field("bestFit", bestFit);
    f.field("minFontSize", minFontSize);
    f.field("maxFontSize", maxFontSize);
    f.field("outline", outline);
    f.field("outlineColor", outlineColor);
}

} // namespace fw
