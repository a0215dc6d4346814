/*
 * Starts loading the next scene at once but holds back the switch until the Wait() routine lets it
 * go, with the bar following the load meanwhile. The load is shared through GameState, so each
 * step looks it up afresh and copes with none being there.
 */
#include "game/menus/SplashScreen.h"

#include "engine/app/Device.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/Runtime.h"
#include "game/core/GameState.h"
#include "game/menus/SceneLoads.h"

void SplashScreen::onStart() {
    if (LoadingBar) LoadingBar->fillAmount = 0;
    startRoutine(Wait());
    runtime().device().setScreenSleepTimeout(fw::Device::kNeverSleep);
    loadMenuLevel();
    // Has to follow loadMenuLevel(), which puts the load there; without the hold a quick load
    // would switch before the time is up.
    if (auto& async = GameState::of(runtime()).async) async->allowSceneActivation = false;
}

void SplashScreen::loadMenuLevel() {
    // A second call would start another load and replace the shared one, losing the hold set on
    // it.
    if (isLoaded) return;
    fw::SceneManager& scenes = runtime().scenes();
    GameState::of(runtime()).async = scenes.loadSceneAsync(scenes.activeSceneIndex() + 1);
    isLoaded = true;
}

fw::Routine SplashScreen::Wait() {
    co_await fw::WaitSeconds{kShowSeconds};
    // Lifts the hold only: a load slower than the wait still switches when it is ready.
    if (auto& async = GameState::of(runtime()).async) async->allowSceneActivation = true;
}

void SplashScreen::frameTick() {
    const auto& async = GameState::of(runtime()).async;
    if (LoadingBar && async) LoadingBar->fillAmount = sceneloads::fraction(*async);
}

void SplashScreen::onDestroy() {
    // A load not yet done is left in place, since another splash screen may be using it.
    if (auto& async = GameState::of(runtime()).async; async && async->isDone()) async.reset();
}

void SplashScreen::describe(fw::FieldVisitor& f) {
    f.field("LoadingBar", LoadingBar);
    f.field("fillamount", fillamount);
    f.field("isLoaded", isLoaded);
    f.method("loadMenuLevel", [this](std::string_view) { loadMenuLevel(); });
    f.method("NeverRuns", [this](std::string_view) { NeverRuns(); });
}
