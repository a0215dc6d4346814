/*
 * Sets up one grid tile from its object's name and the stored stars. Activation schedules
 * ShowStars by name, which takes the number after the underscore, decides between lock and button,
 * and then turns on the tile's stars. LevelSelection later finds the tile by the same name and
 * asks isOpen, which is false until ShowStars has first run.
 */
#include "game/menus/LevelUnLocker.h"

#include <algorithm>

#include "engine/app/Log.h"
#include "engine/prefs/Preferences.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "game/core/PrefKeys.h"
#include "game/menus/LevelNumbers.h"

void LevelUnLocker::onActivate() {
    invoke("ShowStars", kShowDelay);
}

void LevelUnLocker::ShowStars() {
    const auto n = numberAfterUnderscore(gameObject().name());
    if (!n) {
        log().write("LevelUnLocker: '" + gameObject().name() + "' is not named Level_number");
        return;
    }
    if (levelCount) {
        levelCount->text = std::to_string(*n);
        levelCount->raycastTarget = false;
    }
    // LevelSelection compares the pressed sender's text with tile names, so the button's object
    // carries the tile's name.
    if (buttonImage) buttonImage->gameObject().setName(gameObject().name());
    // The first level of the grid has nothing before it and is always open.
    const bool open = *n <= 1 || prefs().getInt(PrefKeys::LevelStars(*n - 1), 0) != 0;
    if (lockButton) lockButton->setActive(!open);
    if (buttonImage) buttonImage->raycastTarget = open;
    open_ = open;
    awardedStars = prefs().getInt(gameObject().name(), 0);
    if (awardedStars != 0) {
        open_ = true;
        if (lockButton) lockButton->setActive(false);
        // Limited to the slots present: 5 stored stars with three slots turn on three, and a
        // negative count turns on none.
        const int shown = std::clamp(awardedStars, 0, static_cast<int>(Stars.size()));
        for (int i = 0; i < shown; ++i)
            if (Stars[static_cast<std::size_t>(i)]) Stars[static_cast<std::size_t>(i)]->setActive(true);
    }
}

void LevelUnLocker::describe(fw::FieldVisitor& f) {
    f.field("lockButton", lockButton);
    f.field("levelCount", levelCount);
    f.field("buttonImage", buttonImage);
    f.field("Stars", Stars);
    f.field("awardedStars", awardedStars);
    f.method("ShowStars", [this](std::string_view) { ShowStars(); });
}
