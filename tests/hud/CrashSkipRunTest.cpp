// Getting back on the bike through the program: with seed 1 a rider who never jumps crashes at
// the first obstacle between 3.8 s and 4.1 s. A player who presses on (Space, Enter, a tap away
// from the buttons, a pad's A) is riding again from the save point within 3 s of the crash; one
// who does nothing sees the offer for 10 s, the card's reveal and its buttons for 3 s before the
// revive. Either way the card shows the same figures and pays the same.
#include <gtest/gtest.h>

#include <string>

#include "support/GameRun.h"

namespace {

using testsupport::GameRun;

const std::string kCard = "Ingame_UI/GameEndMenu/Card/";

nlohmann::json ride(const std::string& script, double seconds) {
    GameRun run;
    run.setInt("AlreadyShownCount", 4);
    return run.report("GamePlay", "0.5 key Space\n" + script, seconds);
}

bool revived(const nlohmann::json& r) {
    for (const auto& line : r["log"])
        if (line == "两秒复活") return true;
    return false;
}

TEST(CrashSkipRun, PressingOnRidesAgainWithinThreeSecondsOfTheCrash) {
    for (const char* press : {"key Space", "key Enter", "tap 640 690", "key PadA"}) {
        SCOPED_TRACE(press);
        std::string script;
        for (const char* at : {"4.3 ", "4.6 ", "4.9 "})
            script += std::string(at) + press + "\n";
        const nlohmann::json r = ride(script, 6.8);
        ASSERT_TRUE(r.is_object());
        EXPECT_TRUE(GameRun::shows(r, "Ingame_UI/HUD"));
        EXPECT_FALSE(GameRun::shows(r, "Ingame_UI/WatchVideoMenu"));
        EXPECT_FALSE(GameRun::shows(r, "Ingame_UI/GameEndMenu"));
        EXPECT_TRUE(revived(r));
        // Riding on from the save point at 13 (distance 1.3), not standing there.
        EXPECT_GT(r["stats"]["distance"].get<float>(), 1.6f);
        EXPECT_EQ(r["stats"]["jumpCount"].get<float>(), 0) << "the press that rides on is no jump";
    }
}

TEST(CrashSkipRun, LeftAloneTheScreensKeepTheirTimesAndBothWaysShowAndPayTheSame) {
    struct Moment {
        double at;
        bool offer, card, buttons, hud;
    };
    const Moment alone[] = {{13.5, true, false, false, false},  // the offer's ten seconds
                            {20.0, false, true, false, false},  // the card's reveal
                            {22.5, false, true, true, false},   // its buttons
                            {25.5, false, false, false, true}}; // three seconds later, riding
    nlohmann::json buttonsUp;
    for (const Moment& m : alone) {
        SCOPED_TRACE(m.at);
        const nlohmann::json r = ride("", m.at);
        ASSERT_TRUE(r.is_object());
        EXPECT_EQ(GameRun::shows(r, "Ingame_UI/WatchVideoMenu"), m.offer);
        EXPECT_EQ(GameRun::shows(r, "Ingame_UI/GameEndMenu"), m.card);
        EXPECT_EQ(GameRun::shows(r, kCard + "buttonGroup"), m.buttons);
        EXPECT_EQ(GameRun::shows(r, "Ingame_UI/HUD"), m.hud);
        if (m.buttons) buttonsUp = r;
    }
    ASSERT_TRUE(buttonsUp.is_object());

    // Two presses: the offer goes, the card is complete with its buttons.
    const nlohmann::json skipped = ride("4.3 key Space\n4.6 key Space\n", 4.7);
    ASSERT_TRUE(skipped.is_object());
    ASSERT_TRUE(GameRun::shows(skipped, kCard + "buttonGroup"));
    for (const char* text : {"Distancetext", "BestDistanceText", "JumpPanel/TotalJumps",
                             "JumpPanel/TotalAirTime", "CoinPanel/CollectedCoins", "EarnedRow/EarnedCoins"})
        EXPECT_EQ(skipped["texts"][kCard + text], buttonsUp["texts"][kCard + text]) << text;
    EXPECT_EQ(GameRun::pref(skipped, "TotalCurrency"), GameRun::pref(buttonsUp, "TotalCurrency"));
    EXPECT_TRUE(GameRun::shows(skipped, kCard + "JumpPanel")) << "the sliding panels are in";
}

} // namespace

// A jump pressed a moment too late, as the crash comes, is no wish to skip the offer.
TEST(CrashSkipRun, APressRightAsTheOfferComesIsNoSkip) {
    double offerAt = 0;
    for (double t = 3.7; t <= 4.3 && offerAt == 0; t += 0.05) {
        const nlohmann::json r = ride("", t);
        ASSERT_TRUE(r.is_object());
        if (GameRun::shows(r, "Ingame_UI/WatchVideoMenu")) offerAt = t;
    }
    ASSERT_GT(offerAt, 0) << "no offer came";
    const nlohmann::json late = ride(std::to_string(offerAt + 0.05) + " key Space\n", offerAt + 0.5);
    ASSERT_TRUE(late.is_object());
    EXPECT_TRUE(GameRun::shows(late, "Ingame_UI/WatchVideoMenu"));
}

// The back key (Escape, a pad's B) on the crash screens goes back one step at a time: on the
// offer it skips the offer, on the card (revealing or with its buttons up) it leaves for the main
// menu as the home button does, the saved position gone with it. While the stand-in video plays,
// the back key is the video's: it skips the video (no reward) and the offer stays.
TEST(CrashSkipRun, TheBackKeyClosesTheOfferThenLeavesTheCardForTheMainMenu) {
    struct Case {
        const char* what;
        const char* script;
        double seconds;
        const char* scene;
        bool offer, card;
    };
    const Case cases[] = {
        {"Escape on the offer", "6 key Escape\n", 7, "GamePlay", false, true},
        {"Escape on the offer, then on the revealing card", "6 key Escape\n8 key Escape\n", 8.5, "MainMenu",
         false, false},
        {"Escape on the card's buttons", "20.8 key Escape\n", 21.5, "MainMenu", false, false},
        {"a pad's B twice", "6 key PadB\n8 key PadB\n", 8.5, "MainMenu", false, false},
        {"Escape on the stand-in video", "5 button WatchVideo\n6 key Escape\n", 7, "GamePlay", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const nlohmann::json r = ride(c.script, c.seconds);
        ASSERT_TRUE(r.is_object());
        EXPECT_EQ(r["scene"], c.scene);
        EXPECT_EQ(GameRun::shows(r, "Ingame_UI/WatchVideoMenu"), c.offer);
        EXPECT_EQ(GameRun::shows(r, "Ingame_UI/GameEndMenu"), c.card);
        EXPECT_EQ(r["timeScale"], 1);
        if (std::string(c.scene) == "MainMenu") {
            EXPECT_FLOAT_EQ(GameRun::pref(r, "x").get<float>(), 3.73f) << "no saved position";
        }
    }
}
