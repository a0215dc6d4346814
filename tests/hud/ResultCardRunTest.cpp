// The result card through the program: a rider who never jumps crashes at the first obstacle,
// comes back at the save point before it and crashes there again. The first card of a fresh
// store is a record; the second, at the same place, is none and pays only what is new.
#include <gtest/gtest.h>

#include <string>

#include "support/GameRun.h"

namespace {

using testsupport::GameRun;

const std::string kCard = "Ingame_UI/GameEndMenu/Card/";

TEST(ResultCardRun, TheCardAfterARepeatedCrashAtTheSamePlaceHasNoSticker) {
    // With seed 1 the crashes come at about 4 s and 26 s; each card's buttons are up from about
    // 21 s and 43 s for three seconds before the rider comes back.
    struct Card {
        double at;
        bool sticker;
        const char* caption;
    };
    std::string distance;
    for (const Card& c : {Card{22.5, true, "获得金币"}, Card{44.0, false, "新增金币（之前已得 "}}) {
        GameRun run;
        run.setInt("AlreadyShownCount", 4);
        const nlohmann::json r = run.report("GamePlay", "0.5 key Space\n", c.at);
        ASSERT_TRUE(r.is_object());
        ASSERT_TRUE(GameRun::shows(r, kCard + "buttonGroup"))
            << "the card at " << c.at << " s shows its buttons";
        EXPECT_EQ(GameRun::shows(r, kCard + "newSticker"), c.sticker) << c.at;
        const auto& texts = r["texts"];
        EXPECT_TRUE(texts[kCard + "EarnedRow/EarnedCaption"].get<std::string>().starts_with(c.caption))
            << c.at;
        if (distance.empty())
            distance = texts[kCard + "Distancetext"];
        else
            EXPECT_EQ(texts[kCard + "Distancetext"], distance) << "the same place";
    }
}

} // namespace
