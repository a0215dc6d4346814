#include "game/uikit/ToviUIFadeOutNIn.h"

#include <vector>

#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"
#include "game/core/ToviHelper.h"

namespace {

constexpr float kInvisible = 0.01f;

/// The elements of type T at and below o whose objects are active up to o. Read from the own
/// flags rather than the hierarchy's: while o is being activated its children's turn is still
/// to come, yet they are the subtree the fade is for.
template <class T> void collectActive(fw::GameObject& o, std::vector<T*>& out) {
    if (!o.activeSelf()) return;
    for (const auto& c : o.components())
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (fw::Transform* child : o.transform().children())
        collectActive(child->gameObject(), out);
}

template <class T> void fadeAll(fw::GameObject& root, float alpha, float duration) {
    std::vector<T*> elements;
    collectActive(root, elements);
    for (T* e : elements)
        e->crossFadeAlpha(alpha, duration, true);
}

} // namespace

void ToviUIFadeOutNIn::onActivate() {
    if (SetAlphaToZeroOnEnable) SetAlphaToZero();
    startRoutine(ToviHelper::waitThenCallback(Delay, [this] { BeginAlpha(); }));
}

void ToviUIFadeOutNIn::SetAlphaToZero() {
    changeImageNText(kInvisible, kInvisible);
}

void ToviUIFadeOutNIn::changeImageNText(float alpha, float duration) {
    fadeAll<fw::UiImage>(gameObject(), alpha, duration);
    fadeAll<fw::UiText>(gameObject(), alpha, duration);
}

void ToviUIFadeOutNIn::BeginAlpha() {
    switch (fadeType) {
    case FadeType::FadeIn:
        changeImageNText(1, TimeDuration);
        break;
    case FadeType::FadeOut:
        changeImageNText(0, TimeDuration);
        break;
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
