// The menu record and its moves: the main menu's buttons, the back navigation table (every row:
// back returns to the menu the player came from and records it, so a second press walks on
// instead of toggling the same groups back), the back buttons and the back key, and the exit panel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MenuFixture.h"
#include "engine/app/Device.h"
#include "engine/input/Input.h"
#include "game/menus/ExitScript.h"
#include "game/menus/MainMenu.h"
#include "game/menus/MenuBackButton.h"

using menutest::MenuTest;
using Groups = std::vector<std::string>;

namespace {

// The menu record before a back press, the groups it raises in order, and the current menu after
// it. There is no field for the previous menu afterwards, as no row may change it.
struct BackRow {
    MenuStates current, previous;
    Groups raised;
    MenuStates after;
};

class BackNavigation : public MenuTest, public ::testing::WithParamInterface<BackRow> {
  protected:
    MenuBackButton& back = make<MenuBackButton>("Back", [](MenuBackButton&) {});
    MainMenu& home = make<MainMenu>("MenuSystem", [](MainMenu&) {}); // asks the exit question
};

TEST_P(BackNavigation, RaisesTheRowsGroupsInOrderAndNeverTouchesPreviousMenu) {
    const BackRow& row = GetParam();
    GameState::of(rt).Menus.moveTo(row.current, row.previous);
    back.onBackButtonPress({}, {});
    EXPECT_EQ(takeGroups(), row.raised);
    EXPECT_EQ(GameState::of(rt).Menus.currentMenu, row.after);
    EXPECT_EQ(GameState::of(rt).Menus.previousMenu, row.previous);
    if (row.after == row.current) { // a row that stays raises nothing: nothing toggles back
        EXPECT_TRUE(row.raised.empty());
        back.onBackButtonPress({}, {});
        EXPECT_TRUE(takeGroups().empty());
    }
}

using enum MenuStates;
INSTANTIATE_TEST_SUITE_P(
    EveryRow, BackNavigation,
    ::testing::Values(
        BackRow{mainMenu, mainMenu, {"MainMenu", "ExitMenu"}, Exit},
        BackRow{PlaySelections, mainMenu, {"MainMenu", "PlayerSelection"}, mainMenu},
        BackRow{loading, LevelSelection, {}, loading},
        BackRow{Exit, mainMenu, {"MainMenu", "ExitMenu"}, mainMenu},
        BackRow{LevelSelection,
                PlaySelections,
                {"TotalCurrency", "PlayerSelection", "LevelSelection"},
                PlaySelections},
        BackRow{
            ControllerSelection, LevelSelection, {"ControllerSelection", "LevelSelection"}, LevelSelection},
        BackRow{StoreSelection, mainMenu, {"MainMenu", "Store"}, mainMenu},
        BackRow{CreditMenu, mainMenu, {"MainMenu", "CreditMenu"}, mainMenu},
        BackRow{SettingsMenu, mainMenu, {"MainMenu", "SettingsMenu"}, mainMenu},
        BackRow{InAppMenu, mainMenu, {}, InAppMenu},
        BackRow{FreeCoinsScene, mainMenu, {"MainMenu", "FreeCurrency"}, mainMenu},
        BackRow{FreeCoinsScene, PlaySelections, {"PlayerSelection", "FreeCurrency"}, PlaySelections},
        BackRow{FreeCoinsScene, StoreSelection, {}, FreeCoinsScene},
        BackRow{static_cast<MenuStates>(42), mainMenu, {}, static_cast<MenuStates>(42)}));

// From the control choice all the way home and to the exit question, one menu at a time.
TEST_F(MenuTest, RepeatedBacksWalkHomeAndAskTheExitQuestionThenCloseIt) {
    auto& back = make<MenuBackButton>("Back", [](MenuBackButton&) {});
    make<MainMenu>("MenuSystem", [](MainMenu&) {});
    GameState::of(rt).Menus.moveTo(MenuStates::ControllerSelection, MenuStates::LevelSelection);
    for (int i = 0; i < 5; ++i)
        back.onBackButtonPress({}, {});
    EXPECT_EQ(takeGroups(), (Groups{"ControllerSelection", "LevelSelection", "TotalCurrency",
                                    "PlayerSelection", "LevelSelection", "MainMenu", "PlayerSelection",
                                    "MainMenu", "ExitMenu", "MainMenu", "ExitMenu"}));
    EXPECT_EQ(GameState::of(rt).Menus.currentMenu, MenuStates::mainMenu);
}

TEST_F(MenuTest, BackButtonsTheEventAndTheBackKeysReleaseWalkBackWhileOtherNamesDoNot) {
    make<MenuBackButton>("Back", [](MenuBackButton&) {});
    GameState::of(rt).Menus.moveTo(MenuStates::StoreSelection, MenuStates::mainMenu);
    for (const char* name :
         {"PlayerSelectionBack", "CreditsBack", "StoreBack", "LevelSelectionBack", "ControlSelectionBack",
          "NoAvailable", "WatchVideoBack", "In_AppBack", "SettingsBack"}) {
        GameState::of(rt).Menus.moveTo(MenuStates::StoreSelection, MenuStates::mainMenu);
        press(name);
        EXPECT_EQ(takeGroups(), (Groups{"MainMenu", "Store"})) << name;
    }
    GameState::of(rt).Menus.moveTo(MenuStates::StoreSelection, MenuStates::mainMenu);
    for (const char* name : {"StoreBac", "StoreBack2", "Back", ""})
        press(name);
    EXPECT_TRUE(takeGroups().empty());

    ToviEvents::OnBackButtonPress.raise();
    EXPECT_EQ(takeGroups(), (Groups{"MainMenu", "Store"}));
    GameState::of(rt).Menus.moveTo(MenuStates::StoreSelection, MenuStates::mainMenu);

    int frame = 0;
    rt.onInputRead = [&frame](fw::Runtime& r) {
        ++frame;
        if (frame == 1) r.input().pressKey(fw::Key::Escape);
        if (frame == 4) r.input().releaseKey(fw::Key::Escape);
    };
    frames(3);
    EXPECT_TRUE(takeGroups().empty()) << "the back key counts on its release";
    frames(2);
    EXPECT_EQ(takeGroups(), (Groups{"MainMenu", "Store"}));
}

// The fixture starts with the main menu as both current and previous, a pair for which a back
// press raises "MainMenu". An empty journal therefore means that the handler did not hear the
// events, not that it had nothing to do.
TEST_F(MenuTest, AnInactiveBackHandlerHearsNothing) {
    auto& back = make<MenuBackButton>("Back", [](MenuBackButton&) {});
    back.gameObject().setActive(false);
    press("StoreBack");
    ToviEvents::OnBackButtonPress.raise();
    EXPECT_TRUE(takeGroups().empty());
}

struct MainRow {
    const char* sender;
    const char* menuField; // the MainMenu field the button opens, or nullptr
    const char* group;
    MenuStates state;
};

class MainMenuButtons : public MenuTest, public ::testing::WithParamInterface<MainRow> {};

TEST_P(MainMenuButtons, FirstPressActivatesTheMenuLaterPressesRaiseItsGroup) {
    const MainRow& row = GetParam();
    fw::GameObject& menuObject = object(row.menuField, false);
    fw::GameObject& panel = object("MainMenuPanel");
    auto& main = make<MainMenu>("MenuSystem", [&](MainMenu& m) {
        m.mainMenu = &panel;
        m.PlayerSelection = &menuObject;
        m.Store = &menuObject;
        m.Credit = &menuObject;
        m.FreeCoinObj = &menuObject;
    });
    (void)main;
    GameState::of(rt).Menus.moveTo(MenuStates::StoreSelection, MenuStates::CreditMenu);
    press(row.sender);
    EXPECT_TRUE(menuObject.activeSelf());
    EXPECT_EQ(takeGroups(), (Groups{"MainMenu"}));
    EXPECT_EQ(GameState::of(rt).Menus.currentMenu, row.state);
    EXPECT_EQ(GameState::of(rt).Menus.previousMenu, MenuStates::mainMenu);
    press(row.sender);
    EXPECT_EQ(takeGroups(), (Groups{"MainMenu", row.group}));
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, MainMenuButtons,
    ::testing::Values(MainRow{"Play", "PlayerSelection", "PlayerSelection", MenuStates::PlaySelections},
                      MainRow{"Credit", "CreditMenu", "CreditMenu", MenuStates::CreditMenu},
                      MainRow{"Store", "Store", "Store", MenuStates::StoreSelection},
                      MainRow{"FreeCoins", "FreeCurrency", "FreeCurrency", MenuStates::FreeCoinsScene}));

TEST_F(MenuTest, MainMenuMakesItsQuitObjectAndIgnoresOtherNames) {
    fw::GameObject& panel = object("MainMenuPanel");
    make<MainMenu>("MenuSystem", [&](MainMenu& m) { m.mainMenu = &panel; });
    ASSERT_NE(panel.findChild("QuitGame"), nullptr);
    GameState::of(rt).Menus.moveTo(MenuStates::CreditMenu, MenuStates::StoreSelection);
    for (const char* name : {"play", "Play ", "Stor", "ExitMenu"})
        press(name);
    EXPECT_TRUE(takeGroups().empty());
    EXPECT_EQ(GameState::of(rt).Menus.currentMenu, MenuStates::CreditMenu);
    EXPECT_EQ(GameState::of(rt).Menus.previousMenu, MenuStates::StoreSelection);
}

// "No" walks back from the exit state with the same two groups that opening the panel raised,
// so the main menu comes back instead of sliding away; the coin display comes back too.
TEST_F(MenuTest, TheExitPanelComesAndGoesWithTheMainMenuAndYesQuits) {
    make<MenuBackButton>("Back", [](MenuBackButton&) {});
    fw::GameObject& panel = object("MainMenuPanel");
    fw::GameObject& coins = object("TotalCoin");
    fw::GameObject& exitPanel = object("ExitMenu", false);
    exitPanel.addComponent<ExitScript>()->TotalCoin = &coins;
    make<MainMenu>("MenuSystem", [&](MainMenu& m) {
        m.mainMenu = &panel;
        m.ExitMenu = &exitPanel;
    });
    GameState::of(rt).Menus.moveTo(MenuStates::mainMenu, MenuStates::StoreSelection);

    press("Exit");
    EXPECT_TRUE(exitPanel.activeSelf());
    EXPECT_FALSE(coins.activeSelf());
    EXPECT_EQ(GameState::of(rt).Menus.currentMenu, MenuStates::Exit);
    EXPECT_EQ(GameState::of(rt).Menus.previousMenu, MenuStates::StoreSelection);
    EXPECT_EQ(takeGroups(), (Groups{"MainMenu"}));

    press("No");
    EXPECT_TRUE(coins.activeSelf());
    EXPECT_EQ(takeGroups(), (Groups{"MainMenu", "ExitMenu"}));

    press("Exit"); // the panel is up already: its group brings it back in
    EXPECT_FALSE(coins.activeSelf());
    EXPECT_EQ(takeGroups(), (Groups{"MainMenu", "ExitMenu"}));

    EXPECT_FALSE(rt.device().quitRequested());
    press("Yes");
    EXPECT_TRUE(rt.device().quitRequested());
}

} // namespace
