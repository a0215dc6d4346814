#include "game/GameSetup.h"

#include <nlohmann/json.hpp>

#include "engine/reflect/ClassRegistry.h"
#include "game/core/Tovi.h"

void registerGameComponents(fw::ClassRegistry& classes) {}

fw::GameHooks gameHooks() {
    fw::GameHooks hooks;
    hooks.registerComponents = registerGameComponents;
    hooks.stats = [](fw::Runtime&) {
        return nlohmann::json{{"coinCount", Tovi::coinCount}, {"distance", Tovi::distance}, {"jumpCount", Tovi::JumpCount}};
    };
    return hooks;
}
