#include "game/menus/Loading.h"

#include "engine/reflect/Fields.h"
#include "engine/scene/Runtime.h"
#include "game/audio/SoundController.h"
#include "game/menus/SceneLoads.h"

void Loading::onActivate() {
    // The overlay rests see-through in the scene, so that the fade has somewhere to come from.
    if (fadeBlack) {
        fadeBlack->setDisplayAlpha(0);
        fadeBlack->crossFadeAlpha(1, kFadeSeconds, false);
    }
    startRoutine(loadLevel());
    if (loadinTextCount) loadinTextCount->text = "1%";
    if (progressBallImage) progressBallImage->fillAmount = 0;
    if (auto* sounds = runtime().findObjectOfType<SoundController>(); sounds && !sounds->loopSounds.empty())
        bgMusic = sounds->loopSounds.front();
    if (bgMusic) startingVolume = bgMusic->volume();
}

fw::Routine Loading::loadLevel() {
    async = sceneloads::start(*this, currentType, value);
    const auto op = async;
    while (!op->isDone()) co_await fw::NextFrame{};
}

void Loading::frameTick() {
    if (!async) return;
    sceneloads::show(*async, progressBallImage, loadinTextCount);
    if (bgMusic) bgMusic->setVolume(startingVolume + sceneloads::fraction(*async) * (0 - startingVolume));
}

void Loading::describe(fw::FieldVisitor& f) {
    f.field("progressBallImage", progressBallImage);
    f.field("value", value);
    fw::enumField(f, "currentType", currentType, kLoadingTypeNames);
    f.field("loadinTextCount", loadinTextCount);
    f.field("bgMusic", bgMusic);
    f.field("startingVolume", startingVolume);
    f.field("fadeBlack", fadeBlack);
}
