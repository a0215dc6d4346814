// One frame of the loop with the motion kit busy: 1,000 running tweeners (world positions,
// scales and UI positions on a spread of curves) and 50 UI subtrees fading. The target is under
// 100 us a frame on one core. The curves alone are measured too.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiModule.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"
#include "game/uikit/Equations.h"
#include "game/uikit/ToviTweener.h"
#include "game/uikit/ToviUIFadeOutNIn.h"
#include "game/uikit/UikitComponents.h"

namespace {

constexpr float kFrame = 1.0f / 60;

void addTweener(fw::Runtime& rt, fw::GameObject& canvas, int i) {
    const bool ui = i % 3 == 2;
    auto& o = rt.createObject("Tween" + std::to_string(i), ui ? &canvas.transform() : nullptr);
    o.setActive(false);
    if (ui) o.addComponent<fw::UiRect>()->anchoredPosition = {static_cast<float>(i % 40) * 10, 50};
    o.transform().setPosition({1 + static_cast<float>(i % 17), 2, 3});
    auto* t = o.addComponent<ToviTweener>();
    t->selectedType = i % 3 == 1 ? TweenerType::Scale : TweenerType::Position;
    t->ScaleAmount = 1.5f;
    t->OutX = 2;
    t->loopTween = true;
    t->timetoFinishTween = 0.5f + static_cast<float>(i % 7) * 0.25f;
    t->ease = static_cast<Ease>(i % kEaseCount);
    o.setActive(true);
}

// A panel with an image, a caption and an icon, fading in over a time that outlasts the run.
void addFadingSubtree(fw::Runtime& rt, fw::GameObject& canvas, int i) {
    auto& panel = rt.createObject("Fade" + std::to_string(i), &canvas.transform());
    panel.setActive(false);
    panel.addComponent<fw::UiRect>();
    panel.addComponent<fw::UiImage>();
    auto& caption = rt.createObject("Caption", &panel.transform());
    caption.addComponent<fw::UiRect>();
    caption.addComponent<fw::UiText>()->text = "渐显";
    auto& icon = rt.createObject("Icon", &caption.transform());
    icon.addComponent<fw::UiRect>();
    icon.addComponent<fw::UiImage>();
    auto* fade = panel.addComponent<ToviUIFadeOutNIn>();
    fade->TimeDuration = 1e6f;
    panel.setActive(true);
}

void BM_FrameWithTweensAndFades(benchmark::State& state) {
    fw::Runtime rt;
    rt.log().setEcho(false);
    fw::registerUiComponents(rt.classes());
    fw::installUi(rt);
    registerUikitComponents(rt.classes());
    auto& canvas = rt.createObject("Canvas");
    canvas.addComponent<fw::Canvas>();
    for (int i = 0; i < state.range(0); ++i)
        addTweener(rt, canvas, i);
    for (int i = 0; i < state.range(1); ++i)
        addFadingSubtree(rt, canvas, i);
    rt.runFrame(kFrame); // the fades begin on the first frame
    rt.runFrame(kFrame);
    for (auto _ : state)
        rt.runFrame(kFrame);
}
BENCHMARK(BM_FrameWithTweensAndFades)->Args({1000, 50})->Args({0, 0})->Unit(benchmark::kMicrosecond);

void BM_ChangeVector(benchmark::State& state) {
    const auto ease = static_cast<Ease>(state.range(0));
    float t = 0;
    for (auto _ : state) {
        t = t < 1 ? t + 0.001f : 0;
        benchmark::DoNotOptimize(Equations::ChangeVector(t, {1, 2, 3}, {4, -5, 6}, 1, ease));
    }
    state.SetLabel(std::string(easeName(ease)));
}
BENCHMARK(BM_ChangeVector)
    ->Arg(static_cast<int>(Ease::Linear))
    ->Arg(static_cast<int>(Ease::EaseOutBounce))
    ->Arg(static_cast<int>(Ease::EaseInOutElastic))
    ->Arg(static_cast<int>(Ease::EaseOutInExpo));

} // namespace
