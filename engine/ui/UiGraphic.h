#pragma once
// The common part of the drawn UI elements (texts and images): colour, whether the element
// catches touches, and the display alpha with its cross-fade.
//
// The display alpha is a factor over the colour's alpha, separate from the colour itself.
// crossFadeAlpha moves it to a target over a duration. The first step is taken at the call with
// the current frame's time, and each later frame takes one step, so a fade shorter than a frame
// lands at once. With ignoreTimeScale the fade counts unscaled time and keeps running while the
// game's time scale is 0. A fade ends when the element's object is deactivated (the alpha stays
// where it was); a fade asked of an element whose object is inactive lands at once.
#include <cstdint>

#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/ui/UiRect.h"

namespace fw {

class SpriteLibrary;
class TextRenderer;
class UiPainter;

/// What elements draw with.
struct UiDrawContext {
    UiPainter& painter;
    TextRenderer& text;
    SpriteLibrary& sprites;
    double unscaledTime = 0; // for blinking carets
};

class UiGraphic : public Component {
  public:
    Color color{1, 1, 1, 1};
    bool raycastTarget = true; // catches touches

    float displayAlpha() const { return alpha_; }
    /// Sets the display alpha at once and stops a running fade.
    void setDisplayAlpha(float alpha);
    /// Fades the display alpha from its current value to target over duration seconds.
    void crossFadeAlpha(float target, float duration, bool ignoreTimeScale);
    bool fading() const { return fade_.active; }

    /// Draws the element into its laid-out rectangle; groupAlpha is the factor of the groups above.
    virtual void draw(UiDrawContext& context, const UiLayout& layout, float groupAlpha) {}

    void frameTick() override;
    void onDeactivate() override;
    void describe(FieldVisitor& f) override;

  protected:
    /// The colour as drawn: colour × display alpha × the groups' alpha.
    Color drawnColor(float groupAlpha) const;

  private:
    void stepFade(float dt);

    struct Fade {
        bool active = false;
        float from = 1, to = 1, duration = 0, elapsed = 0;
        bool unscaled = true;
        std::uint64_t startFrame = 0;
    };
    float alpha_ = 1;
    Fade fade_;
};

} // namespace fw
