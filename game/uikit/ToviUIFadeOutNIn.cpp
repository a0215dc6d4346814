#include "game/uikit/ToviUIFadeOutNIn.h"

#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"
#include "game/core/ToviHelper.h"

namespace {

constexpr float kInvisible = 0.01f;

} // namespace

void ToviUIFadeOutNIn::onActivate() {
    if (SetAlphaToZeroOnEnable) SetAlphaToZero();
    startRoutine(ToviHelper::waitThenCallback(Delay, [this] { BeginAlpha(); }));
}

void ToviUIFadeOutNIn::SetAlphaToZero() { changeImageNText(kInvisible, kInvisible); }

void ToviUIFadeOutNIn::changeImageNText(float alpha, float duration) {
    for (fw::UiImage* image : gameObject().getComponentsInChildren<fw::UiImage>())
        image->crossFadeAlpha(alpha, duration, true);
    for (fw::UiText* text : gameObject().getComponentsInChildren<fw::UiText>())
        text->crossFadeAlpha(alpha, duration, true);
}

void ToviUIFadeOutNIn::BeginAlpha() {
    switch (fadeType) {
    case FadeType::FadeIn: changeImageNText(1, TimeDuration); break;
    case FadeType::FadeOut: changeImageNText(0, TimeDuration); break;
    case FadeType::Fade0To1to0:
        SetAlphaToZero();
        changeImageNText(1, TimeDuration);
        // The drop is the short fade of SetAlphaToZero, timed from the start of the fade-in.
        startRoutine(ToviHelper::waitThenCallback(TimeStayAt1, [this] { SetAlphaToZero(); }));
        break;
    }
}

void ToviUIFadeOutNIn::describe(fw::FieldVisitor& f) {
    Component::describe(f);
    fw::enumField(f, "fadeType", fadeType, {"FadeIn", "FadeOut", "Fade0To1to0"});
    f.field("TimeDuration", TimeDuration);
    f.field("TimeStayAt1", TimeStayAt1);
    f.field("Delay", Delay);
    f.field("SetAlphaToZeroOnEnable", SetAlphaToZeroOnEnable);
    f.method("SetAlphaToZero", [this](std::string_view) { SetAlphaToZero(); });
    f.method("BeginAlpha", [this](std::string_view) { BeginAlpha(); });
}
