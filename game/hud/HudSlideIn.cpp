/*
 * Moves and scales a panel from a displaced start to its rest place. Activation puts it at the
 * start, each tick advances the elapsed time, and apply turns the fraction of the duration into
 * position and scale.
 */
#include "game/hud/HudSlideIn.h"

#include <algorithm>

#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/UiRect.h"

void HudSlideIn::onActivate() {
    auto* rect = gameObject().getComponent<fw::UiRect>();
    if (!rect) return;
    // The rest position is read once; a later activation could otherwise take a displaced position
    // for it.
    if (!haveRest_) {
        rest_ = rect->anchoredPosition;
        haveRest_ = true;
    }
    elapsed_ = 0;
    apply(0);
}

void HudSlideIn::frameTick() {
    if (elapsed_ >= duration) return;
    elapsed_ += time().deltaTime();
    apply(duration > 0 ? elapsed_ / duration : 1);
}

void HudSlideIn::onDeactivate() {
    elapsed_ = duration;
    apply(1);
}

void HudSlideIn::apply(float fraction) {
    auto* rect = gameObject().getComponent<fw::UiRect>();
    if (!rect || !haveRest_) return;
    // Ease out (cubic): fast at first, settling gently.
    const float t = std::clamp(fraction, 0.0f, 1.0f);
    const float u = 1 - t;
    // At half time u is 0.5 and k is 0.875, so only an eighth of the offset is left.
    const float k = 1 - u * u * u;
    rect->setAnchoredPosition(rest_ + offset * (1 - k));
    const float s = fromScale + (1 - fromScale) * k;
    transform().setLocalScale({s, s, 1});
}

void HudSlideIn::describe(fw::FieldVisitor& f) {
    Component::describe(f);
    f.field("offset", offset);
    f.field("fromScale", fromScale);
    f.field("duration", duration);
}
