#pragma once
// A text element: UTF-8 text (Chinese included) in a size, colour and one of nine alignments.
//
// The text wraps to the rectangle's width and may run past its top or bottom. With bestFit the
// shown size is the largest size from minFontSize to maxFontSize at which the text fits the
// rectangle (minFontSize when none does). Sizes are in canvas units, like the rectangle.
//
// A text over the 3D scene carries an outline (its width in canvas units, at least a pixel; 0
// none; below 0, as wide as its canvas's textOutline) in outlineColor, so that it reads over a
// light sky and a dark hill alike.
#include <string>

#include "engine/ui/UiGraphic.h"

namespace fw {

enum class TextAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

class UiText : public UiGraphic {
  public:
    std::string text;
    int fontSize = 24;
    TextAlignment alignment = TextAlignment::MiddleCenter;
    bool bestFit = false;
    int minFontSize = 10;
    int maxFontSize = 40;
    float outline = -1;
    Color outlineColor{0.05f, 0.07f, 0.12f, 0.85f};

    UiText();

    /// The size the text is shown at in the given layout (fontSize unless bestFit).
    int shownFontSize(TextRenderer& renderer, const UiLayout& layout) const;

    const std::string* displayedText() const override { return &text; }
    void draw(UiDrawContext& context, const UiLayout& layout, float groupAlpha) override;
    void describe(FieldVisitor& f) override;

  protected:
    /// Where a block of the given pixel size lands in the rectangle (its bottom-left corner).
    Vec2 placeBlock(const ScreenRect& rect, Vec2 blockSize) const;
    int horizontalAlignment() const { return static_cast<int>(alignment) % 3; } // 0 left, 1 centre, 2 right
    int verticalAlignment() const { return static_cast<int>(alignment) / 3; }   // 0 upper, 1 middle, 2 lower
};

} // namespace fw
