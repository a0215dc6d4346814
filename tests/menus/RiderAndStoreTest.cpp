// Rider selection (browsing that wraps round both ways, the stored rider, ownership, the
// purchase at an exact price, the not-enough-coins pop-up, a purchase paid for once) and the
// store rows (their levels, bars and prices, which rows a press reaches, a short wallet).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MenuFixture.h"
#include "engine/prefs/Preferences.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"
#include "game/core/PrefKeys.h"
#include "game/menus/PlayerSelectionMenu.h"
#include "game/menus/StoreUpgradeHandler.h"

using menutest::MenuTest;
using Groups = std::vector<std::string>;

namespace {

// Drives the rider menu and the store rows through named button presses and checks the labels, the
// preferences, the active objects and the groups raised. Two fixtures build the scene objects and
// hand them to the code under test. Coins, owned riders and upgrade levels live in the
// preferences, so starting values are written before a menu or row is built, and results are read
// back from the same keys. takeGroups() gives the groups raised since it was last called, so where
// a test calls it decides which presses an expectation covers.
class RiderMenu : public MenuTest {
  protected:
    // The reference fields further down are initialised through this while the fixture is being
    // constructed, so it may rely on nothing but the MenuTest base, which is complete by then.
    fw::UiText& text(const std::string& name) { return *object(name).addComponent<fw::UiText>(); }

    /// Three riders at 0, 800 and 1500 coins, the menu opened.
    void open() {
        // Opening is left to the tests because the preferences have to be in place first. Called a
        // second time it makes a further menu that writes to the same labels and pop-ups, so the
        // earlier menu has to be switched off before.
        menu = &make<PlayerSelectionMenu>("PlayerSelection", [&](PlayerSelectionMenu& m) {
            for (int i = 0; i < 3; ++i) {
                players p;
                p.playerObject = &object("Rider" + std::to_string(i));
                p.price = prices[i];
                p.info = {"name" + std::to_string(i), "trait" + std::to_string(i)};
                m.AllPlayers.push_back(p);
            }
            m.priceText = &price;
            m.popUpPriceText = &question;
            m.infoTexts = {&info0, &info1};
            m.selectButtonText = &select;
            m.PurchacePopUp = &buyPopUp;
            m.InsufficientFundPopUp = &shortPopUp;
            m.SelectionMenu = &object("Panel", false);
            m.LevelSelect = &levels;
        });
    }
    // Reads the answer from the rider objects, not from playerIndex, and gives -1 when none is
    // active. The loop goes on after a hit so that a second active rider fails: with riders 0 and
    // 2 active, shown is already 0 when rider 2 is reached.
    int shownRider() {
        int shown = -1;
        for (std::size_t i = 0; i < menu->AllPlayers.size(); ++i)
            if (menu->AllPlayers[i].playerObject->activeSelf()) {
                EXPECT_EQ(shown, -1) << "two riders shown";
                shown = static_cast<int>(i);
            }
        return shown;
    }
    // The default of -1 tells "nothing stored" apart from rider 0.
    int stored() { return rt.prefs().getInt(PrefKeys::PlayerIndex, -1); }
    int coins() { return rt.prefs().getInt(PrefKeys::TotalCurrency, 0); }

    int prices[3] = {0, 800, 1500};
    fw::UiText& price = text("PriceText");
    fw::UiText& question = text("Question");
    fw::UiText& info0 = text("Info0");
    fw::UiText& info1 = text("Info1");
    fw::UiText& select = text("SelectText");
    fw::GameObject& buyPopUp = object("PlayerSelectBuy");
    fw::GameObject& shortPopUp = object("PlayerSelectInfficient");
    // Starts inactive, so finding it active later shows that a press switched it on.
    fw::GameObject& levels = object("LevelSelection", false);
    PlayerSelectionMenu* menu = nullptr;
};

TEST_F(RiderMenu, BrowsingWrapsRoundBothWaysAndStoresEveryShownRider) {
    open();
    EXPECT_EQ(shownRider(), 0);
    EXPECT_EQ(stored(), 0);
    // The walk starts on rider 0. Going back from 0 must give 2, the last of three, and going on
    // from 2 must give 0, so both ends are crossed. Each step starts from the rider the step
    // before left shown.
    const std::vector<std::pair<const char*, int>> steps = {{"Previous", 2}, {"Previous", 1}, {"Previous", 0},
                                                            {"Next", 1},     {"Next", 2},     {"Next", 0},
                                                            {"Next", 1}};
    for (const auto& [button, expected] : steps) {
        press(button);
        EXPECT_EQ(menu->playerIndex, expected) << button;
        EXPECT_EQ(shownRider(), expected);
        EXPECT_EQ(stored(), expected) << "a browsed rider is stored, owned or not";
        EXPECT_EQ(info0.text, "name" + std::to_string(expected));
        EXPECT_EQ(info1.text, "trait" + std::to_string(expected));
    }
}

TEST_F(RiderMenu, RiderZeroIsOwnedOthersShowTheirPriceAndTheQuestion) {
    open();
    // The fallback of 0 would fail here, so opening the menu must itself have stored rider 0 as
    // owned; the test writes nothing beforehand.
    EXPECT_EQ(rt.prefs().getInt(PrefKeys::PlayerPurchaseStatus(0), 0), 1);
    EXPECT_EQ(select.text, "使用");
    EXPECT_EQ(price.text, "使用中") << "rider 0 rides until another is taken";
    press("Next");
    EXPECT_EQ(select.text, "购买");
    EXPECT_EQ(price.text, "800");
    EXPECT_EQ(question.text, "您想要花费 800 购买么?");
    EXPECT_FALSE(buyPopUp.activeSelf());
    EXPECT_FALSE(shortPopUp.activeSelf());
}

TEST_F(RiderMenu, APurchaseAtTheExactPriceEmptiesTheWalletAndOwnsTheRider) {
    // Exactly the price of rider 1: a comparison that asked for more than the price would open the
    // other pop-up.
    rt.prefs().setInt(PrefKeys::TotalCurrency, 800);
    open();
    press("Next");
    press("Select");
    EXPECT_TRUE(buyPopUp.activeSelf());
    EXPECT_FALSE(shortPopUp.activeSelf());
    EXPECT_EQ(takeGroups(), (Groups{"PlayerSelection"}));
    // The purchase happens on this press: 800 - 800 leaves 0, and both labels change at once,
    // without the menu being reopened.
    press("PYes");
    EXPECT_EQ(coins(), 0);
    EXPECT_EQ(rt.prefs().getInt(PrefKeys::PlayerPurchaseStatus(1), 0), 1);
    EXPECT_EQ(select.text, "使用");
    EXPECT_EQ(price.text, "已经拥有");
    EXPECT_EQ(takeGroups(), (Groups{"PlayerSelectBuy", "PlayerSelection"}));

    press("Select"); // owned now: on to level selection
    EXPECT_TRUE(levels.activeSelf());
    EXPECT_EQ(takeGroups(), (Groups{"LevelSelection", "PlayerSelection"}));
    // The press has to move the stored menu state along with the objects: level selection becomes
    // current and the rider menu becomes the one before it.
    EXPECT_EQ(GameState::of(rt).Menus.currentMenu, MenuStates::LevelSelection);
    EXPECT_EQ(GameState::of(rt).Menus.previousMenu, MenuStates::PlaySelections);
}

TEST_F(RiderMenu, AShortWalletOpensTheNotEnoughPopUpAndBuysNothing) {
    // One coin under rider 1's price of 800, the nearest wallet that has to be refused.
    rt.prefs().setInt(PrefKeys::TotalCurrency, 799);
    open();
    press("Next");
    press("Select");
    EXPECT_TRUE(shortPopUp.activeSelf());
    EXPECT_FALSE(buyPopUp.activeSelf());
    press("Select"); // the pop-up is up already: its group is raised instead
    // The first press accounts for one "PlayerSelection", as the pop-up was still hidden; the
    // second press raises the pop-up's own group before the menu's.
    EXPECT_EQ(takeGroups(), (Groups{"PlayerSelection", "PlayerSelectInfficient", "PlayerSelection"}));
    press("backToplayerMenu");
    EXPECT_EQ(takeGroups(), (Groups{"PlayerSelection", "PlayerSelectInfficient"}));
    EXPECT_EQ(coins(), 799);
    EXPECT_EQ(rt.prefs().getInt(PrefKeys::PlayerPurchaseStatus(1), 0), 0);
}

// The pop-up only slides away after "yes", so its button can be reached again: the rider is
// paid for once. And a wallet that shrank while the pop-up was open buys nothing.
TEST_F(RiderMenu, ARiderIsPaidForOnceAndOnlyWithCoinsThere) {
    rt.prefs().setInt(PrefKeys::TotalCurrency, 2000);
    open();
    press("Next");
    press("Select");
    press("PYes");
    press("PYes");
    // One payment out of 2000 leaves 1200; charging for the second "PYes" as well would leave 400.
    EXPECT_EQ(coins(), 1200);
    press("Next");
    press("Select");
    rt.prefs().setInt(PrefKeys::TotalCurrency, 100);
    press("PYes");
    EXPECT_EQ(coins(), 100);
    EXPECT_EQ(rt.prefs().getInt(PrefKeys::PlayerPurchaseStatus(2), 0), 0);
}

TEST_F(RiderMenu, ReopeningShowsAndMarksTheRiderInUseNotTheLastBrowsed) {
    rt.prefs().setInt(PrefKeys::TotalCurrency, 800);
    open();
    press("Next");
    press("Select");
    press("PYes");
    EXPECT_EQ(price.text, "已经拥有") << "bought, not yet taken to a ride";
    press("Select"); // rider 1 is taken on to level selection
    EXPECT_EQ(price.text, "使用中");
    press("Next"); // browsed, not owned
    EXPECT_EQ(stored(), 2);

    // Switching the object off and on reopens the same menu. The stored index is 2 at this point,
    // so coming back to rider 1 needs a record of the rider in use that browsing does not
    // overwrite.
    menu->gameObject().setActive(false);
    menu->gameObject().setActive(true);
    EXPECT_EQ(menu->playerIndex, 1);
    EXPECT_EQ(shownRider(), 1);
    EXPECT_EQ(stored(), 1);
    EXPECT_EQ(price.text, "使用中");
    press("Previous");
    EXPECT_EQ(price.text, "已经拥有") << "rider 0 is owned, not in use";
}

TEST_F(RiderMenu, AStoreWithoutTheRiderInUseOpensOnTheStoredRiderIfItIsOwned) {
    struct Case {
        int stored, ownedRider, opensOn;
    };
    // With three riders: 2 is stored and owned, so the menu opens there; 2 is stored but only 1
    // was bought, so it falls back to 0; 7 is marked as owned but lies past the last rider, and -1
    // lies before the first, so both give 0.
    for (const Case& c : {Case{2, 2, 2}, Case{2, 1, 0}, Case{7, 7, 0}, Case{-1, 0, 0}}) {
        // Also drops what the pass before left behind, such as the rider in use, which would
        // otherwise decide where the menu opens.
        rt.prefs().deleteAll();
        rt.prefs().setInt(PrefKeys::PlayerIndex, c.stored);
        rt.prefs().setInt(PrefKeys::PlayerPurchaseStatus(c.ownedRider), 1);
        // The menu of the pass before shares its labels with the one about to be made, so it is
        // switched off first. On the first pass there is none yet.
        if (menu) menu->gameObject().setActive(false);
        open();
        EXPECT_EQ(menu->playerIndex, c.opensOn) << c.stored;
        EXPECT_EQ(price.text, "使用中") << c.stored;
    }
}

TEST_F(RiderMenu, FreeCoinLeadsToTheFreeCoinsMenuAndBackComesToTheRiders) {
    fw::GameObject& freeCoins = object("FreeCurrency", false);
    open();
    // Set after the menu has opened, which works because the menu looks at it when the button is
    // pressed.
    menu->WatchVideoObj = &freeCoins;
    press("FreeCoin");
    EXPECT_TRUE(freeCoins.activeSelf());
    EXPECT_EQ(GameState::of(rt).Menus.currentMenu, MenuStates::FreeCoinsScene);
    EXPECT_EQ(GameState::of(rt).Menus.previousMenu, MenuStates::PlaySelections);
    // A second press finds the free coins menu already active, so it raises that group too. The
    // first press gave only "PlayerSelection"; this one gives the other two entries.
    press("FreeCoin");
    EXPECT_EQ(takeGroups(), (Groups{"PlayerSelection", "PlayerSelection", "FreeCurrency"}));
}

// Builds store rows that share one wallet and one pop-up. A row's name is also the preference key
// of its level, so two rows in a test need different names, and a stored level has to be written
// before row() is called.
class StoreRows : public MenuTest {
  protected:
    struct Row {
        StoreUpgradeHandler* handler;
        fw::UiImage* bar;
        fw::UiText* priceLabel;
        fw::GameObject* buyButton;
        fw::UiText* levelLabel;
        fw::UiText* nextLabel;
    };
    Row row(const std::string& name, const std::string& buyName) {
        Row r{};
        r.bar = object(name + "Bar").addComponent<fw::UiImage>();
        r.priceLabel = object(name + "Price").addComponent<fw::UiText>();
        r.buyButton = &object(name + "Buy");
        r.levelLabel = object(name + "Level").addComponent<fw::UiText>();
        r.nextLabel = object(name + "Next").addComponent<fw::UiText>();
        r.handler = &make<StoreUpgradeHandler>(name, [&](StoreUpgradeHandler& h) {
            // Three prices make levels 0 to 3: the price at index n buys the step from level n to
            // n + 1, and nextLevelGives is read by the same index. The fills need one entry more,
            // as the complete level has a bar too.
            h.purchaseCurrency = {100, 200, 300};
            h.ProgressFillAmount = {0.3f, 0.5f, 0.75f, 1.0f};
            h.ProgressFill = r.bar;
            h.CurrentUpgradeCurrency = r.priceLabel;
            h.BuyButtonName = buyName;
            h.NoCurrenPopUp = &popUp;
            h.OnCompleteDisableObject = r.buyButton;
            h.levelText = r.levelLabel;
            h.nextLevelText = r.nextLabel;
            h.nextLevelGives = {"+10%", "+20%", "+30%"};
        });
        return r;
    }
    int level(const std::string& name) { return rt.prefs().getInt(name, 0); }
    int coins() { return rt.prefs().getInt(PrefKeys::TotalCurrency, 0); }

    fw::GameObject& popUp = object("InsufficientPopUp", false);
};

TEST_F(StoreRows, EachStoredLevelShowsItsBarAndTheClampedPrice) {
    struct Case {
        int stored;
        float fill;
        const char* price;
        bool complete;
        const char* level;
        const char* next;
    };
    // Level 0 shows an empty bar although the first fill is not 0; past the last price the label
    // keeps showing the last one, and a stored level past the last counts as the last.
    for (const Case& c :
         {Case{0, 0.0f, "100", false, "等级 0/3", "+10%"}, Case{1, 0.5f, "200", false, "等级 1/3", "+20%"},
          Case{2, 0.75f, "300", false, "等级 2/3", "+30%"}, Case{3, 1.0f, "300", true, "等级 3/3", ""},
          Case{9, 1.0f, "300", true, "等级 3/3", ""}}) {
        const std::string name = "Row" + std::to_string(c.stored);
        rt.prefs().setInt(name, c.stored);
        Row r = row(name, name + "Buy");
        EXPECT_FLOAT_EQ(r.bar->fillAmount, c.fill) << name;
        EXPECT_EQ(r.priceLabel->text, c.price) << name;
        EXPECT_EQ(r.buyButton->activeSelf(), !c.complete) << name;
        EXPECT_EQ(r.levelLabel->text, c.level) << name;
        EXPECT_EQ(r.nextLabel->text, c.next) << name;
    }
}

TEST_F(StoreRows, APressUpgradesTheRowsWhoseBuyNameItContains) {
    rt.prefs().setInt(PrefKeys::TotalCurrency, 1000);
    row("Jump", "JumpBuy");
    row("Coin", "CoinBuy");
    press("JumpBuy");
    EXPECT_EQ(level("Jump"), 1);
    EXPECT_EQ(level("Coin"), 0);
    // Neither press reaches a row: "SpeedBuy" contains no row's buy name, and "Buy" is only a part
    // of them. The pressed name has to contain the row's name, not the other way round.
    press("SpeedBuy");
    press("Buy");
    EXPECT_EQ(level("Jump") + level("Coin"), 1);
    EXPECT_EQ(coins(), 900);
}

TEST_F(StoreRows, WithTheDefaultNameOnePressUpgradesEveryRowThatCanAfford) {
    // Enough for one upgrade at 100 but not for two. The rows answer in the order they were made,
    // so A pays first and B is left facing 50 coins.
    rt.prefs().setInt(PrefKeys::TotalCurrency, 150);
    row("A", "Buy");
    row("B", "Buy");
    press("HighJumpBuy");
    EXPECT_EQ(level("A"), 1);
    EXPECT_EQ(level("B"), 0) << "50 coins left: the second row cannot pay 100";
    EXPECT_TRUE(popUp.activeSelf());
    EXPECT_EQ(takeGroups(), (Groups{"Store"}));
    EXPECT_EQ(coins(), 50);
}

TEST_F(StoreRows, AnExactPriceIsAcceptedAShortOneShowsThePopUpAndACompleteRowIgnoresPresses) {
    rt.prefs().setInt(PrefKeys::TotalCurrency, 100);
    Row r = row("Jump", "JumpBuy");
    press("JumpBuy");
    EXPECT_EQ(coins(), 0);
    EXPECT_EQ(level("Jump"), 1);
    EXPECT_EQ(r.priceLabel->text, "200");
    EXPECT_EQ(r.levelLabel->text, "等级 1/3") << "the row shows the level just bought";
    EXPECT_EQ(r.nextLabel->text, "+20%");

    press("JumpBuy");
    EXPECT_EQ(level("Jump"), 1);
    EXPECT_TRUE(popUp.activeSelf());
    press("JumpBuy"); // the pop-up is up already: its group is raised instead
    EXPECT_EQ(takeGroups(), (Groups{"Store", "InsufficientPopUp", "Store"}));

    rt.prefs().setInt(PrefKeys::TotalCurrency, 10000);
    press("JumpBuy");
    press("JumpBuy");
    EXPECT_EQ(level("Jump"), 3);
    EXPECT_FLOAT_EQ(r.bar->fillAmount, 1.0f);
    EXPECT_FALSE(r.buyButton->activeSelf());
    // The label still shows 300 and 9500 coins are left, so only the check for a complete row
    // keeps this press from taking another payment.
    press("JumpBuy");
    EXPECT_EQ(level("Jump"), 3);
    EXPECT_EQ(coins(), 10000 - 200 - 300);
}

} // namespace
