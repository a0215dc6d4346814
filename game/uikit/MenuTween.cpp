/*
 * Turns a whole menu around by reversing its tweeners one by one, passing over references that are
 * empty.
 */
#include "game/uikit/MenuTween.h"

#include "engine/reflect/Fields.h"
#include "game/uikit/ToviTweener.h"

void MenuTween::PlayTween() {
    for (auto& tween : tweens)
        if (tween) tween->RevereTween();
}

void MenuTween::describe(fw::FieldVisitor& f) {
    f.field("MenuName", MenuName);
    fw::refs(f, "tweens", tweens);
}
