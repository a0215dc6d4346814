/*
 * Builds the triangles of an image and hands them to the painter with one texture and one tint.
 * draw() picks between two paths: an unfilled sprite with borders becomes nine quads in screen
 * space, while the rest goes through fillTriangles(), which works in fractions of the rectangle
 * that are then mapped to the screen.
 */
#include "engine/ui/UiImage.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/ui/SpriteLibrary.h"

namespace fw {
namespace {

// Two triangles that share the diagonal from lo to hi.
void appendRect(std::vector<Vec2>& out, Vec2 lo, Vec2 hi) {
    out.insert(out.end(), {lo, {hi.x, lo.y}, hi, lo, hi, {lo.x, hi.y}});
}

// Where a ray from the centre at the given angle leaves the unit square.
Vec2 squareEdge(float degrees) {
    // The direction is scaled until its larger component is 0.5. At 0 degrees this gives (1, 0.5),
    // at 45 degrees the corner (1, 1).
    const Vec2 d(std::cos(degrees * kDegToRad), std::sin(degrees * kDegToRad));
    return Vec2(0.5f) + d * (0.5f / std::max(std::abs(d.x), std::abs(d.y)));
}

// Nine quads: the corners keep their size, the edges and the middle stretch.
void appendSliced(std::vector<UiVertex>& out, const UiLayout& layout, const Sprite& s) {
    const ScreenRect r = layout.screenRect();
    const float w = static_cast<float>(s.picture->width), h = static_cast<float>(s.picture->height);
    // The absolute value keeps border sizes positive when the element is mirrored by a negative
    // scale.
    Vec2 scale = glm::abs(layout.scale);
    Vec4 b = s.border * Vec4(scale.x, scale.y, scale.x, scale.y);
    // A rectangle smaller than its borders shrinks them alike.
    if (b.x + b.z > r.width) b.x = b.z = r.width * 0.5f;
    // Borders of 30 and 30 in a height of 40 both become 20; the middle row then has no height and
    // the loop skips it.
    if (b.y + b.w > r.height) b.y = b.w = r.height * 0.5f;
    const std::array<float, 4> xs{r.x, r.x + b.x, r.x + r.width - b.z, r.x + r.width};
    const std::array<float, 4> ys{r.y, r.y + b.y, r.y + r.height - b.w, r.y + r.height};
    // Texture positions use the unscaled border: 16 pixels of a 64-pixel picture give 0.25,
    // whatever the size on screen.
    const std::array<float, 4> us{0, s.border.x / w, 1 - s.border.z / w, 1};
    const std::array<float, 4> vs{0, s.border.y / h, 1 - s.border.w / h, 1};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            if (xs[i + 1] > xs[i] && ys[j + 1] > ys[j])
                appendQuad(out, {xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {us[i], vs[j]},
                           {us[i + 1], vs[j + 1]});
}

} // namespace

std::vector<Vec2> UiImage::fillTriangles() const {
    std::vector<Vec2> out;
    const float amount = clamp01(fillAmount);
    switch (fillMethod) {
    case FillMethod::None:
        appendRect(out, {0, 0}, {1, 1});
        break;
    case FillMethod::Horizontal:
        if (amount > 0)
            appendRect(out, {fillOrigin == 1 ? 1 - amount : 0, 0}, {fillOrigin == 1 ? 1 : amount, 1});
        break;
    case FillMethod::Vertical:
        if (amount > 0)
            appendRect(out, {0, fillOrigin == 1 ? 1 - amount : 0}, {1, fillOrigin == 1 ? 1 : amount});
        break;
    case FillMethod::Radial360: {
        if (amount <= 0) break;
        static constexpr std::array<float, 4> kOriginAngle{-90, 0, 90, 180}; // bottom, right, top, left
        const float start = kOriginAngle[static_cast<std::size_t>(std::clamp(fillOrigin, 0, 3))];
        const float dir = fillClockwise ? -1.0f : 1.0f;
        // From the top (90 degrees), clockwise with amount 0.25, the sweep is 90. The corner at 45
        // degrees is passed after 45, so along becomes 0, 45, 90 and two triangles cover the upper
        // right quarter.
        const float sweep = amount * 360.0f;
        // The fan runs along the square's edge: the start, every corner passed, the end.
        std::vector<float> along{0};
        for (float corner : {45.0f, 135.0f, 225.0f, 315.0f}) {
            const float passed = repeat(dir * (corner - start), 360.0f);
            // Corners exactly at the start or end are left out, since they would add triangles
            // without area.
            if (passed > 0 && passed < sweep) along.push_back(passed);
        }
        std::sort(along.begin(), along.end());
        along.push_back(sweep);
        const Vec2 centre(0.5f);
        for (std::size_t i = 0; i + 1 < along.size(); ++i)
            out.insert(out.end(),
                       {centre, squareEdge(start + dir * along[i]), squareEdge(start + dir * along[i + 1])});
        break;
    }
    }
    return out;
}

void UiImage::draw(UiDrawContext& context, const UiLayout& layout, float groupAlpha) {
    const Color tint = drawnColor(groupAlpha);
    if (tint.a <= 0) return;
    const Sprite* s = sprite.empty() ? nullptr : context.sprites.find(sprite.name);
    if (!s) s = &context.sprites.white();
    std::vector<UiVertex> vertices;
    const bool hasBorder = s->border != Vec4(0);
    // Borders matter only for an unfilled image; with a fill method the sprite is stretched as a
    // whole.
    if (fillMethod == FillMethod::None && hasBorder) {
        appendSliced(vertices, layout, *s);
    } else {
        // The fraction serves as both position and texture coordinate, so a partial fill cuts the
        // picture instead of squeezing it.
        for (const Vec2& f : fillTriangles())
            vertices.push_back({layout.toScreen(f), f});
    }
    if (!vertices.empty()) context.painter.triangles(s->picture, vertices, tint);
}

void UiImage::describe(FieldVisitor& f) {
    UiGraphic::describe(f);
    f.field("sprite", AssetKind::Sprite, sprite);
    enumField(f, "fillMethod", fillMethod, {"None", "Horizontal", "Vertical", "Radial360"});
    f.field("fillOrigin", fillOrigin);
    f.field("fillAmount", fillAmount);
    f.field("fillClockwise", fillClockwise);
}

} // namespace fw
