/*
 * Starts a scene load on activation and shows its progress on each frame. The routine stores the
 * load in async, and frameTick reads it from there for the bar and the text.
 */
#include "game/menus/LoadingScript.h"

#include "engine/reflect/Fields.h"
#include "game/menus/SceneLoads.h"

void LoadingScript::onActivate() {
    Tovi::onActivate();
    startRoutine(loadLevel());
    if (loadinTextCount) loadinTextCount->text = "1%";
    if (progressBallImage) progressBallImage->fillAmount = 0;
}

fw::Routine LoadingScript::loadLevel() {
    async = sceneloads::start(*this, currentType, value);
    // The routine waits on its own shared pointer, so the load outlives any change to async.
    const auto op = async;
    while (!op->isDone())
        co_await fw::NextFrame{};
}

void LoadingScript::frameTick() {
    // There is nothing to show until the routine has stored its load.
    if (async) sceneloads::show(*async, progressBallImage, loadinTextCount);
}

void LoadingScript::describe(fw::FieldVisitor& f) {
    Tovi::describe(f);
    f.field("progressBallImage", progressBallImage);
    f.field("value", value);
    fw::enumField(f, "currentType", currentType, kLoadingTypeNames);
    f.field("loadinTextCount", loadinTextCount);
    f.field("startingVolume", startingVolume);
}
