#include "game/GameSetup.h"

#include "engine/reflect/ClassRegistry.h"

void registerGameComponents(fw::ClassRegistry& classes) {}
