#pragma once
// An image element: a sprite (or plain white) tinted by the colour, optionally filled only in
// part: from one edge (horizontal, vertical) or as a sweep around the centre (radial).
//
// fillOrigin: horizontal 0 left, 1 right; vertical 0 bottom, 1 top; radial 0 bottom, 1 right,
// 2 top, 3 left. A radial fill sweeps fillAmount × 360 degrees from the origin's side,
// clockwise as seen on screen unless fillClockwise is off. Images catch touches by default.
#include <vector>

#include "engine/reflect/Fields.h"
#include "engine/ui/UiGraphic.h"

namespace fw {

enum class FillMethod { None, Horizontal, Vertical, Radial360 };

class UiImage : public UiGraphic {
  public:
    AssetRef sprite; // "" shows plain white
    FillMethod fillMethod = FillMethod::None;
    int fillOrigin = 0;
    float fillAmount = 1; // 0..1, clamped when drawn
    bool fillClockwise = true;

    /// The shown part as triangles (three points each) in fractions of the rectangle, y up.
    std::vector<Vec2> fillTriangles() const;

    void draw(UiDrawContext& context, const UiLayout& layout, float groupAlpha) override;
    void describe(FieldVisitor& f) override;
};

} // namespace fw
