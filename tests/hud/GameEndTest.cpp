// The result card: how a ride is settled (best distance, air time, earned coins into the wallet's
// key), the timed reveal, showAdd, a second settlement in the same ride, and the card's buttons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HudFixture.h"
#include "engine/app/Random.h"
#include "engine/math/Math.h"
#include "engine/prefs/Preferences.h"
#include "game/core/PrefKeys.h"
#include "game/hud/GameEnd.h"

using hudtest::EventCounter;

namespace {

// Seeds both the runtime's generator and the mirror, so the tests can predict the random air
// times. This holds as long as nothing else draws from the runtime's generator.
constexpr std::uint32_t kSeed = 2024;

/// A card built in code: every text, the sticker, the button group and two sliding panels.
class ResultCard : public ::testing::Test {
  protected:
    ResultCard() {
        rt.random().seed(kSeed);
        root = &rt.createObject("GameEndMenu");
        // The card is switched off before its component is added, so nothing of it runs until all
        // its fields are filled and crash() shows it.
        root->setActive(false);
        card = root->addComponent<GameEnd>();
        card->Distancetext = text("Distancetext");
        card->BestDistanceText = text("BestDistanceText");
        card->TotalJumps = text("TotalJumps");
        card->TotalAirTime = text("TotalAirTime");
        card->CollectedCoins = text("CollectedCoins");
        card->StuntPlayTimeText = text("StuntPlayTimeText");
        card->EarnedCoins = text("EarnedCoins");
        card->EarnedCaption = text("EarnedCaption");
        card->newSticker = child("newSticker", false);
        card->buttonGroup = child("buttonGroup", true); // a card left with its buttons up
        card->SlidingObject = {child("JumpPanel", false), child("CoinPanel", false)};
    }

    // Writes the figures that a settlement reads, so it has to come before PrepareCard() or
    // crash(). The values are totals of the ride, not what was added since the last crash.
    void ride(float distance, int coins, float jumps) {
        GameState::of(rt).distance = distance;
        GameState::of(rt).coinCount = coins;
        GameState::of(rt).JumpCount = jumps;
    }
    /// What the HUD does at a crash: settle, then show the card on the next frame.
    void crash() {
        // The settlement happens while the card is still inactive, so the wallet and the best
        // distance are written before the reveal starts with the activation.
        card->PrepareCard();
        h.frames(1);
        root->setActive(true);
    }
    /// The air time the card draws for n jumps, from a generator in step with the runtime's.
    float draws(int n) {
        // Each call moves the mirror on by n draws, so it must be made once per settlement, and
        // only for the jumps that are new in it. Calling it again for the same jumps would give
        // other numbers.
        float t = 0;
        for (int i = 0; i < n; ++i)
            t += mirror.range(GameEnd::kAirTimeMin, GameEnd::kAirTimeMax);
        return t;
    }
    // Reads the text whether or not its object is visible; active() is the check for what can be
    // seen.
    std::string shown(const char* name) { return root->findChild(name)->getComponent<fw::UiText>()->text; }
    // Also false for a child that is switched on while the card itself is hidden.
    bool active(const char* name) { return root->findChild(name)->activeInHierarchy(); }
    void seconds(double s) { h.frames(static_cast<int>(s * 60 + 0.5)); }

    // Declared before the runtime, which takes its path during construction; rt in turn refers
    // into h, so these members must keep their order. The "Fresh" object exists only in the scene
    // file, so finding it proves that the ride was loaded.
    hudtest::AssetDir assets{
        {{"MainMenu", hudtest::kMainMenuScene}, {"GamePlay", R"({"objects": [{"name": "Fresh"}]})"}}};
    hudtest::HudRuntime h{assets.path()};
    fw::Runtime& rt = h.rt;
    fw::Random mirror{kSeed};
    fw::GameObject* root = nullptr;
    GameEnd* card = nullptr;

  private:
    fw::GameObject* child(const char* name, bool active) {
        auto& o = rt.createObject(name, &root->transform());
        o.setActive(active);
        return &o;
    }
    fw::UiText* text(const char* name) { return child(name, true)->addComponent<fw::UiText>(); }
};

// One row for Settles: the state before a settlement and what it must leave behind. The -1 stands
// for an absent key, which is not the same as a stored 0.
struct Settlement {
    const char* what;
    float distance;
    int coins;
    int jumps;
    int bestBefore; // -1: no key stored
    int bestAfter;  // -1: still no key
    bool newBest;
};

class Settles : public ResultCard, public ::testing::WithParamInterface<Settlement> {};

TEST_P(Settles, BestDistanceAirTimeAndEarnedCoins) {
    const Settlement& s = GetParam();
    if (s.bestBefore >= 0) rt.prefs().setInt(PrefKeys::BestDistance, s.bestBefore);
    rt.prefs().setInt(PrefKeys::TotalCurrency, 1000);
    ride(s.distance, s.coins, static_cast<float>(s.jumps));

    card->PrepareCard();

    if (s.bestAfter < 0)
        EXPECT_FALSE(rt.prefs().hasKey(PrefKeys::BestDistance));
    else
        EXPECT_EQ(rt.prefs().getInt(PrefKeys::BestDistance), s.bestAfter);
    EXPECT_EQ(card->isAchivedNewBest, s.newBest);

    // Drawn once and kept, because the checks below need the same sum that the card got from its
    // own generator.
    const float air = draws(s.jumps);
    EXPECT_FLOAT_EQ(card->TotalJumptime, air);
    // Each jump is worth between 0.8 and 0.9 s, so three jumps give 2.4 to 2.7 s and none gives
    // exactly 0.
    EXPECT_GE(card->TotalJumptime, 0.8f * s.jumps);
    EXPECT_LE(card->TotalJumptime, 0.9f * s.jumps);

    // For 250.6 with 12 coins and 3 jumps: 3007.2 for distance times coins, plus 10 x (3 + 2.4 to
    // 2.7), which is 54 to 57, so between 3061.2 and 3064.2. The sum stays a fraction on the card
    // and is rounded, ties to even, only for the wallet.
    const float earned = s.distance * s.coins + 10.0f * (s.jumps + air);
    EXPECT_FLOAT_EQ(card->valueForCurrency, earned);
    EXPECT_EQ(rt.prefs().getInt(PrefKeys::TotalCurrency), 1000 + fw::roundToEven(earned));
}

// The rows sit on the edges of the rounding. 250.6 is stored as 251, while 100.3 rounds to the 100
// already there and sets no record. 250.5 lies halfway and goes to the even 250. A ride of no
// distance does not even create the key.
INSTANTIATE_TEST_SUITE_P(ResultCard, Settles,
                         ::testing::Values(Settlement{"beats the best", 250.6f, 12, 3, 200, 251, true},
                                           Settlement{"nothing earned", 50, 0, 0, 100, 100, false},
                                           Settlement{"equals the best", 200, 5, 1, 200, 200, false},
                                           Settlement{"beats by a fraction, stores the same: no record",
                                                      100.3f, 1, 0, 100, 100, false},
                                           Settlement{"first ride, tie to even", 250.5f, 0, 2, -1, 250, true},
                                           Settlement{"no distance on a fresh store", 0, 0, 0, -1, -1,
                                                      false}),
                         [](const auto& info) {
                             // Googletest accepts only letters, digits and underscores in these
                             // names, so "beats the best" becomes "beats_the_best". The cast is
                             // needed because isalnum is undefined for negative char values.
                             std::string n = info.param.what;
                             for (char& c : n)
                                 c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return n;
                         });

TEST_F(ResultCard, TheRevealRunsOnGameTime) {
    rt.prefs().setInt(PrefKeys::BestDistance, 200);
    ride(250.6f, 12, 3);
    // The counters must exist before the crash, since the slide sound has already been raised when
    // crash() returns.
    EventCounter slide(ToviEvents::PlaySingleShotSound), ads(ToviEvents::showAdd);
    crash();
    EXPECT_EQ(slide.senders, std::vector<std::string>{"SlideUI"});
    EXPECT_FALSE(active("buttonGroup")) << "settling hides the buttons of an earlier card";

    // The texts come in over three frames: the distance, then the best, then the statistics
    // together. 250.6 is rounded to 251 in the first two but appears as 250.60 in
    // StuntPlayTimeText.
    h.frames(1);
    EXPECT_EQ(shown("Distancetext"), "251");
    EXPECT_EQ(shown("BestDistanceText"), "");
    h.frames(1);
    EXPECT_EQ(shown("BestDistanceText"), "251");
    EXPECT_EQ(shown("TotalJumps"), "");
    h.frames(1);
    EXPECT_EQ(shown("TotalJumps"), "3");
    EXPECT_EQ(shown("TotalAirTime"), fw::formatF2(draws(3)));
    EXPECT_EQ(shown("CollectedCoins"), "12");
    EXPECT_EQ(shown("StuntPlayTimeText"), "250.60");

    // The two checks bracket the moment the panels come in: not yet at 2.4 s after the statistics,
    // there at 2.6 s.
    seconds(2.4);
    EXPECT_FALSE(active("JumpPanel"));
    seconds(0.2); // 2.6 s after the statistics
    EXPECT_TRUE(active("JumpPanel"));
    EXPECT_TRUE(active("CoinPanel"));
    const int counting = std::stoi(shown("EarnedCoins"));
    EXPECT_GT(counting, 0) << "counts up towards the sum";
    EXPECT_LT(counting, card->earnedCoins());
    seconds(1.5); // 4.1 s
    EXPECT_EQ(shown("EarnedCoins"), std::to_string(fw::roundToEven(card->valueForCurrency)));
    EXPECT_EQ(card->earnedCoins(), fw::roundToEven(card->valueForCurrency));
    EXPECT_FALSE(active("buttonGroup"));
    // Brackets the buttons in the same way, between 6.2 s and 6.4 s. The sticker and the single
    // showAdd are there by the same check, and the five seconds that follow make sure the event is
    // not repeated.
    seconds(2.1); // 6.2 s
    EXPECT_FALSE(active("buttonGroup"));
    EXPECT_EQ(ads.count(), 0u);
    seconds(0.2); // 6.4 s
    EXPECT_TRUE(active("buttonGroup"));
    EXPECT_TRUE(active("newSticker"));
    EXPECT_EQ(ads.count(), 1u);
    seconds(5);
    EXPECT_EQ(ads.count(), 1u);
}

TEST_F(ResultCard, TheJumpCountShowsAsAPlainWholeNumber) {
    // The large values would turn into 1e+05 and 2.5e+06 in a general float format; the card must
    // write all their digits.
    for (float jumps : {1.0f, 100000.0f, 2500000.0f}) {
        ride(10, 0, jumps);
        crash();
        h.frames(3);
        EXPECT_EQ(shown("TotalJumps"), std::to_string(static_cast<int>(jumps)));
        root->setActive(false);
    }
}

TEST_F(ResultCard, NoJumpsNoCoinsShowZeroesAndNoSticker) {
    rt.prefs().setInt(PrefKeys::BestDistance, 500);
    rt.prefs().setInt(PrefKeys::TotalCurrency, 40);
    ride(80, 0, 0);
    crash();
    // Past the whole reveal, so the buttons are up even though nothing was earned, and a missing
    // sticker is not merely late. The sticker stays away because 80 does not beat 500.
    seconds(7);
    EXPECT_EQ(shown("TotalJumps"), "0");
    EXPECT_EQ(shown("TotalAirTime"), "0.00");
    EXPECT_EQ(shown("EarnedCoins"), "0");
    EXPECT_EQ(rt.prefs().getInt(PrefKeys::TotalCurrency), 40);
    EXPECT_TRUE(active("buttonGroup"));
    EXPECT_FALSE(active("newSticker"));
}

TEST_F(ResultCard, TheTimersStandStillWhileTheWorldIsPaused) {
    ride(10, 1, 0);
    crash();
    h.frames(3);
    rt.time().setTimeScale(0);
    // Longer than the entire reveal, so a timer that ignored the pause would have finished by now.
    seconds(10);
    EXPECT_FALSE(active("JumpPanel"));
    EXPECT_EQ(shown("EarnedCoins"), "0");
    rt.time().setTimeScale(1);
    // Enough for the count to finish once time runs again, without credit for the paused seconds.
    // One coin over a distance of 10 and no jumps make 10.
    seconds(4.2);
    EXPECT_EQ(shown("EarnedCoins"), "10");
}

TEST_F(ResultCard, ALaterCrashOfTheSameRidePaysOnlyWhatIsNew) {
    rt.prefs().setInt(PrefKeys::BestDistance, 200);
    rt.prefs().setInt(PrefKeys::TotalCurrency, 1000);
    ride(250, 2, 2);
    crash();
    seconds(7);
    root->setActive(false);
    const float first = draws(2);
    // 250 x 2 = 500, plus 10 x (2 + 1.6 to 1.8), gives between 536 and 538 for the first crash.
    const int owedFirst = fw::roundToEven(250.0f * 2 + 10.0f * (2 + first));
    EXPECT_EQ(rt.prefs().getInt(PrefKeys::TotalCurrency), 1000 + owedFirst);
    EXPECT_EQ(card->earnedCoins(), owedFirst);

    // Revived at a save point behind the crash: one more coin and one more jump since then.
    ride(120, 3, 3);
    EventCounter slide(ToviEvents::PlaySingleShotSound);
    crash();
    const float both = first + draws(1);
    EXPECT_FLOAT_EQ(card->TotalJumptime, both) << "the new jump's air time only";
    // The ride's furthest distance counts, 250 and not the 120 of this crash: 750 + 10 x (3 + 2.4
    // to 2.7) is 804 to 807. What is paid is the difference of the two rounded sums, so the
    // payments add up to exactly the rounded total with no drift.
    const int owedBoth = fw::roundToEven(250.0f * 3 + 10.0f * (3 + both));
    EXPECT_EQ(card->earnedCoins(), owedBoth - owedFirst);
    EXPECT_EQ(rt.prefs().getInt(PrefKeys::TotalCurrency), 1000 + owedBoth) << "the ride's formula, paid once";
    EXPECT_EQ(rt.prefs().getInt(PrefKeys::BestDistance), 250);
    EXPECT_EQ(slide.count(), 1u);
    seconds(7);
    EXPECT_EQ(shown("Distancetext"), "120") << "where this crash happened";
    EXPECT_EQ(shown("EarnedCoins"), std::to_string(owedBoth - owedFirst));
    EXPECT_EQ(shown("TotalAirTime"), fw::formatF2(both));
    EXPECT_FALSE(active("newSticker")) << "a crash that beats nothing sets no record";
    EXPECT_EQ(shown("EarnedCaption"), "新增金币（之前已得 " + std::to_string(owedFirst) + "）")
        << "only what is new is paid, next to the whole ride's coins";
    EXPECT_EQ(shown("CollectedCoins"), "3");

    // Nothing new since: nothing paid, and the card says so.
    root->setActive(false);
    // The ride's state is untouched since the last settlement, so the sum owed equals the sum
    // already paid.
    crash();
    EXPECT_EQ(card->earnedCoins(), 0);
    EXPECT_EQ(rt.prefs().getInt(PrefKeys::TotalCurrency), 1000 + owedBoth);
}

TEST_F(ResultCard, TheStickerShowsOnlyOnACardWhoseCrashRaisedTheBest) {
    rt.prefs().setInt(PrefKeys::BestDistance, 200);
    struct Crash {
        float distance;
        bool sticker;
        int best;
    };
    // The same place twice (the revive puts the rider before the same obstacle), then further on.
    for (const Crash& c : {Crash{250.4f, true, 250}, Crash{250.4f, false, 250}, Crash{250.6f, true, 251},
                           Crash{90, false, 251}}) {
        root->setActive(false);
        ride(c.distance, 0, 0);
        crash();
        seconds(7);
        EXPECT_TRUE(active("buttonGroup")) << c.distance;
        EXPECT_EQ(active("newSticker"), c.sticker) << c.distance;
        EXPECT_EQ(rt.prefs().getInt(PrefKeys::BestDistance), c.best) << c.distance;
    }
    // No coins and no jumps earn nothing, yet the caption is the one for a later card: it depends
    // on an earlier settlement in the ride, not on an amount paid.
    EXPECT_EQ(shown("EarnedCaption"), "新增金币（之前已得 0）");
}

TEST_F(ResultCard, TheFirstCardOfARideCaptionsWhatItPaysAsEarned) {
    ride(10, 1, 0);
    crash();
    EXPECT_EQ(shown("EarnedCaption"), "获得金币");
}

TEST_F(ResultCard, TheCardShowsTheDistanceOfTheCrashNotOfTheSavePoint) {
    ride(140, 0, 0);
    crash();
    // Changed after the settlement but before the frame that writes the first text, so a card that
    // read the live state during the reveal would show 131.
    GameState::of(rt).distance = 131; // the rider is moved back to the save point straight away
    h.frames(3);
    EXPECT_EQ(shown("Distancetext"), "140");
    EXPECT_EQ(shown("BestDistanceText"), "140");
    EXPECT_EQ(shown("StuntPlayTimeText"), "140.00");
}

TEST_F(ResultCard, PlayAgainReloadsTheRideAndMainMenuLeavesIt) {
    ride(10, 0, 0);
    crash();
    const auto loads = rt.scenes().loadCount();
    // Two of these differ from the real identifiers only in their capitals, so the match has to be
    // exact.
    for (const char* id : {"FB", "Mainmenu", "Restart", "playagain"})
        ToviButtonEvents::buttonDown.raise(std::string(id));
    h.frames(1);
    EXPECT_EQ(rt.scenes().loadCount(), loads) << "no other identifier leaves the card";
    EXPECT_TRUE(root->activeSelf());

    // The card hides as soon as the button is raised, while the scene is checked after the next
    // frame.
    ToviButtonEvents::buttonDown.raise(std::string("PlayAgain"));
    EXPECT_FALSE(root->activeSelf());
    h.frames(1);
    EXPECT_EQ(rt.scenes().activeSceneName(), "GamePlay");
    EXPECT_NE(rt.find("Fresh"), nullptr);
}

TEST_F(ResultCard, MainMenuLoadsTheMenuScene) {
    crash();
    // Raised straight after the crash, long before the button group appears, so the card answers
    // its buttons' events from the moment it is active.
    ToviButtonEvents::buttonDown.raise(std::string("MainMenu"));
    h.frames(1);
    EXPECT_EQ(rt.scenes().activeSceneName(), "MainMenu");
}

} // namespace
