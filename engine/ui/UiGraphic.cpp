/*
 * Keeps a display alpha that multiplies the colour's own and moves it towards a target over time.
 * crossFadeAlpha() fills fade_ and takes the first step itself; frameTick() takes one step in each
 * later frame until stepFade() lands on the target and clears the active flag.
 */
#include "engine/ui/UiGraphic.h"

#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"

namespace fw {

void UiGraphic::setDisplayAlpha(float alpha) {
    alpha_ = alpha;
    fade_.active = false;
}

void UiGraphic::crossFadeAlpha(float target, float duration, bool ignoreTimeScale) {
    // Asking for the current alpha cancels a running fade.
    if (target == alpha_) {
        fade_.active = false;
        return;
    }
    if (!gameObject().activeInHierarchy() || duration <= 0) {
        setDisplayAlpha(target);
        return;
    }
    fade_ = Fade{true, alpha_, target, duration, 0, ignoreTimeScale, time().frameCount()};
    const Time& t = time();
    stepFade(ignoreTimeScale ? t.unscaledDeltaTime() : t.deltaTime());
}

void UiGraphic::stepFade(float dt) {
    // Once the time is used up, the next step lands exactly on the target.
    if (fade_.elapsed >= fade_.duration) {
        alpha_ = fade_.to;
        fade_.active = false;
        return;
    }
    // With duration 0.25 and steps of 0.1, the third step brings elapsed to 0.3 and the fourth
    // ends the fade.
    fade_.elapsed += dt;
    alpha_ = lerp(fade_.from, fade_.to, fade_.elapsed / fade_.duration);
}

void UiGraphic::frameTick() {
    // The frame that started the fade already took its step.
    if (!fade_.active || fade_.startFrame == time().frameCount()) return;
    const Time& t = time();
    stepFade(fade_.unscaled ? t.unscaledDeltaTime() : t.deltaTime());
}

void UiGraphic::onDeactivate() {
    fade_.active = false;
}

Color UiGraphic::drawnColor(float groupAlpha) const {
    Color c = color;
    c.a *= alpha_ * groupAlpha;
    return c;
}

void UiGraphic::describe(FieldVisitor& f) {
    Component::describe(f);
    f.field("color", color);
    f.field("raycastTarget", raycastTarget);
}

} // namespace fw
