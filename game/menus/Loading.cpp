#include "game/menus/Loading.h"

#include "engine/reflect/Fields.h"
#include "engine/scene/Runtime.h"
#include "game/audio/SoundController.h"
#include "game/menus/SceneLoads.h"

void Loading::onActivate() {
    // The overlay starts see-through, so that the fade has somewhere to come from. The fade
    // itself starts on the first frame tick: the overlay, a child, is not yet active in the
    // hierarchy while its parent activates, and a fade asked of an inactive image jumps to its end.
    if (fadeBlack) fadeBlack->setDisplayAlpha(0);
    fadePending_ = true;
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
    while (!op->isDone())
        co_await fw::NextFrame{};
}

void Loading::frameTick() {
    if (fadePending_ && fadeBlack) fadeBlack->crossFadeAlpha(1, kFadeSeconds, false);
    fadePending_ = false;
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
