#pragma once
// The runtime a headless benchmark starts from: the shipped assets, a store in memory, seed 1,
// the platform's and the game's components known; which systems run is the benchmark's choice.
#include <memory>

#include "engine/app/Log.h"
#include "engine/app/Random.h"
#include "engine/prefs/MemoryPreferences.h"
#include "engine/program/Platform.h"
#include "engine/scene/Runtime.h"
#include "game/GameSetup.h"

inline std::unique_ptr<fw::Runtime> headlessRuntime() {
    auto rt = std::make_unique<fw::Runtime>(FREEWHEEL_ASSETS);
    rt->setHeadless(true);
    rt->log().setEcho(false);
    rt->setPrefs(std::make_unique<fw::MemoryPreferences>());
    rt->random().seed(1);
    fw::registerPlatformComponents(rt->classes());
    registerGameComponents(rt->classes());
    return rt;
}
