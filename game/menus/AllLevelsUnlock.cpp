/*
 * Stores three stars for levels 0 to 79 on activation if the product name contains "allLevels",
 * replacing the counts kept there.
 */
#include "game/menus/AllLevelsUnlock.h"

#include "engine/app/Device.h"
#include "engine/prefs/Preferences.h"
#include "engine/scene/Runtime.h"
#include "game/core/PrefKeys.h"

void AllLevelsUnlock::onActivate() {
    if (runtime().device().productName().find("allLevels") == std::string::npos) return;
    for (int n = 0; n < kLevels; ++n)
        prefs().setInt(PrefKeys::LevelStars(n), 3);
}
