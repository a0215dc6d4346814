/*
 * Looks up the active scene's own name and loads that scene again by it.
 */
#include "game/track/RestartLevel.h"

#include "engine/input/Input.h"
#include "engine/scene/Runtime.h"

void RestartLevel::frameTick() {
    if (runtime().developerMode() && input().keyDown(fw::Key::R))
        runtime().scenes().loadScene(runtime().scenes().activeSceneName());
}
