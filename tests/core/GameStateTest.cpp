// The game's values that outlive a scene, as a kept ride holds them: what is saved comes back, and
// text that is not such a record changes nothing.
#include <gtest/gtest.h>

#include "game/core/GameState.h"

TEST(GameState, SavedValuesComeBackAndBadTextChangesNothing) {
    GameState s;
    s.GameRestart = true;
    s.coinCount = 17;
    s.distance = 85.1735f;
    s.JumpCount = 4;
    s.TopStreak = 10;
    s.lastTime = 12.345f;
    s.OnlyOnce = true;
    s.Menus.moveTo(MenuStates::loading, MenuStates::LevelSelection);
    const std::string text = s.save();

    GameState back;
    ASSERT_TRUE(back.load(text));
    EXPECT_EQ(back.save(), text);
    EXPECT_TRUE(back.GameRestart);
    EXPECT_EQ(back.distance, s.distance) << "to the bit";
    EXPECT_EQ(back.Menus.currentMenu, MenuStates::loading);
    EXPECT_EQ(back.Menus.previousMenu, MenuStates::LevelSelection);

    for (const char* bad : {"", "[1,2]", "not json", R"({"coinCount":"many"})", R"({"GameRestart":1})"}) {
        GameState kept;
        kept.coinCount = 3;
        EXPECT_FALSE(kept.load(bad)) << bad;
        EXPECT_EQ(kept.coinCount, 3) << bad;
    }
}
