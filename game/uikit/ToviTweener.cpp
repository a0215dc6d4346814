#include "game/uikit/ToviTweener.h"

#include <utility>

#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/UiRect.h"
#include "game/uikit/Equations.h"

void ToviTweener::describe(fw::FieldVisitor& f) {
    Component::describe(f);
    fw::enumField(f, "selectedType", selectedType, {"Position", "Scale", "UIPosition"});
    f.field("ScriptName", ScriptName);
    f.field("PlayTweenOnStart", PlayTweenOnStart);
    f.field("tweenBegin", tweenBegin);
    f.field("tweenFinish", tweenFinish);
    f.field("startTime", startTime);
    f.field("timetoFinishTween", timetoFinishTween);
    f.field("delayTime", delayTime);
    easeField(f, "ease", ease);
    f.field("thisTransfrom", thisTransfrom);
    f.field("enabledCount", enabledCount);
    f.field("UseSlidersForPosition", UseSlidersForPosition);
    f.field("OutX", OutX);
    f.field("OutY", OutY);
    f.field("useScaleAmount", useScaleAmount);
    f.field("ScaleAmount", ScaleAmount);
    f.field("loopTween", loopTween);
    f.field("tweenRepeatCount", tweenRepeatCount);
    f.field("tweenRepeat", tweenRepeat);
    f.field("canDisableScript", canDisableScript);
    f.field("originalScale", originalScale);
    f.field("canSendMessageOnComplete", canSendMessageOnComplete);
    fw::records(f, "CompletionEvent", CompletionEvent);
    f.field("rect", rect);
    f.field("DoOnce", DoOnce);
    f.field("ZeroX", ZeroX);
    f.field("ZeroY", ZeroY);
    f.field("lastTime", lastTime);
    f.field("TweenRepeatDelay", TweenRepeatDelay);
    f.field("isReversed", isReversed);
    f.method("StartTween", [this](std::string_view) { StartTween(); });
    f.method("beginTween", [this](std::string_view) { beginTween(); });
    f.method("RevereTween", [this](std::string_view) { RevereTween(); });
    f.method("PrepareTween", [this](std::string_view) { PrepareTween(); });
}

// A scene editor derives the values of PrepareTween whenever the settings change and stores
// them with the scene. There is no editor here, so the same derivation runs as the scene comes up.
void ToviTweener::onCreate() {
    PrepareTween();
}

void ToviTweener::onActivate() {
    ToviEvents::ToviTweenCall.add<&ToviTweener::PlayTween>(this);
    tweenRepeat = tweenRepeatCount;
    thisTransfrom = &gameObject();
    StartTween();
    // Counted after StartTween: the first activation prepares with a count of 0.
    ++enabledCount;
    originalScale = transform().localScale();
}

void ToviTweener::onDeactivate() {
    ToviEvents::ToviTweenCall.remove<&ToviTweener::PlayTween>(this);
    DoOnce = false;
}

void ToviTweener::StartTween() {
    fw::Transform& t = transform();
    if (selectedType == TweenerType::Position && UseSlidersForPosition && !rect) {
        const fw::Vec3 p = t.position();
        tweenFinish = p;
        rest_ = p;
        restKnown_ = true;
        tweenBegin = {p.x * OutX, p.y * OutY, p.z};
        t.setPosition(tweenBegin);
    } else if (useScaleAmount && selectedType == TweenerType::Scale && enabledCount == 1 && !rect) {
        tweenBegin = t.localScale() * ScaleAmount;
        tweenFinish = originalScale;
        if (PlayTweenOnStart) t.setLocalScale(tweenBegin);
    } else if (rect) {
        PrepareTween();
        if (rect) rect->setAnchoredPosition({tweenBegin.x, tweenBegin.y});
    }
    if (PlayTweenOnStart) beginTween();
}

void ToviTweener::PrepareTween() {
    if (!rect && selectedType == TweenerType::Position)
        if (auto* r = gameObject().getComponent<fw::UiRect>()) rect = r;
    if (rect && enabledCount == 0 && PlayTweenOnStart) {
        const fw::Vec2 a = rect->anchoredPosition;
        tweenFinish = {a.x, a.y, 0};
        rest_ = tweenFinish;
        restKnown_ = true;
        // An element resting at 0 on an axis starts 100 units away on that axis.
        ZeroX = a.x == 0 ? 100 : a.x;
        ZeroY = a.y == 0 ? 100 : a.y;
        tweenBegin = {ZeroX * OutX, ZeroY * OutY, transform().localPosition().z};
    }
    if (selectedType == TweenerType::Scale) {
        tweenBegin = transform().localScale() * ScaleAmount;
        tweenFinish = transform().localScale();
        rect = nullptr;
    }
}

bool ToviTweener::endsAtRest() const {
    return restKnown_ && tweenFinish.x == rest_.x && tweenFinish.y == rest_.y;
}

void ToviTweener::beginTween() {
    const float sceneTime = static_cast<float>(time().timeSinceLevelLoad());
    // The guard spaces two starts apart; the very first start has nothing to be spaced from
    // (a tweener that comes up with its scene, at scene time 0, must still play).
    if (started_ && sceneTime - lastTime < TweenRepeatDelay) return;
    started_ = true;
    PlayTweenOnStart = true;
    lastTime = sceneTime;
    startTime = static_cast<float>(time().time());
    canSendMessageOnComplete = true;
}

void ToviTweener::RevereTween() {
    std::swap(tweenBegin, tweenFinish);
    delayTime = 0;
    beginTween();
}

void ToviTweener::PlayTween(const ToviSender& sender, const ToviEventArgs&) {
    // A sender without a value has no string form to compare.
    if (!std::holds_alternative<std::monostate>(sender) && senderString(sender) == ScriptName) beginTween();
}

void ToviTweener::write(const fw::Vec3& value) {
    switch (selectedType) {
    case TweenerType::Scale:
        transform().setLocalScale(value);
        break;
    case TweenerType::Position:
        if (fw::UiRect* r = rect.get())
            r->setAnchoredPosition({value.x, value.y});
        else
            transform().setPosition(value);
        break;
    case TweenerType::UIPosition:
        break;
    }
}

void ToviTweener::frameTick() {
    if (!PlayTweenOnStart) return;
    // A run of no length lands on its finish (written as its type writes) and completes nothing.
    if (timetoFinishTween == 0) {
        write(tweenFinish);
        return;
    }
    const float now = static_cast<float>(time().time());
    if (now > startTime + delayTime + timetoFinishTween) {
        write(tweenFinish);
        if (loopTween) {
            beginTween();
        } else if (tweenRepeat != 0) {
            beginTween();
            --tweenRepeat; // even when the start was refused
        }
        if (canSendMessageOnComplete && tweenRepeat == 0) {
            for (const SceneCall& call : CompletionEvent)
                call.invoke();
            canSendMessageOnComplete = false;
        }
        if (canDisableScript && tweenRepeatCount == 0) setEnabled(false);
    } else if (now > startTime + delayTime) {
        const float t = now - startTime - delayTime;
        write(Equations::ChangeVector(t, tweenBegin, tweenFinish - tweenBegin, timetoFinishTween, ease));
    }
}
