/*
 * Adds the HUD component classes to the registry it is handed, each under a string equal to its
 * C++ class name, lower-case blinkingText included; renaming a class does not change its string.
 */
#include "game/hud/HudComponents.h"

#include "engine/reflect/ClassRegistry.h"
#include "game/hud/CoinsUiPunch.h"
#include "game/hud/GameEnd.h"
#include "game/hud/INGameUI.h"
#include "game/hud/TotalCurrency.h"
#include "game/hud/ToviTimer.h"
#include "game/hud/WatchVideoToContinueGame.h"
#include "game/hud/blinkingText.h"

void registerHudComponents(fw::ClassRegistry& classes) {
    classes.add<INGameUI>("INGameUI");
    classes.add<GameEnd>("GameEnd");
    classes.add<TotalCurrency>("TotalCurrency");
    classes.add<ToviTimer>("ToviTimer");
    classes.add<blinkingText>("blinkingText");
    classes.add<CoinsUiPunch>("CoinsUiPunch");
    classes.add<WatchVideoToContinueGame>("WatchVideoToContinueGame");
}
