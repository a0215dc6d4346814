#include "game/menus/MainMenu.h"

#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "game/menus/ExitScript.h"
#include "game/menus/Menus.h"
#include "game/menus/SettingsPanel.h"

void showMenu(fw::ObjectRef& menu, std::string_view groupName) {
    // A menu that has never been up brings itself in through its own tweeners as it activates.
    if (menu && !menu->activeSelf())
        menu->setActive(true);
    else
        raiseMenu(groupName);
}

void MainMenu::onCreate() {
    fw::GameObject& quit = runtime().createObject("QuitGame");
    if (mainMenu) quit.transform().setParent(&mainMenu->transform(), false);
    SettingsPanel::ApplyStored(runtime());
    // The scene opens on the main menu, whatever the record held when it was left (a ride leaves
    // it at loading): the back key must find the menu that is on screen.
    state().Menus.moveTo(MenuStates::mainMenu, MenuStates::mainMenu);
}

void MainMenu::OnButtonClick(const ToviSender& sender, const ToviEventArgs&) {
    const std::string_view s = senderText(sender);
    auto open = [&](MenuStates menuState, fw::ObjectRef& menu, std::string_view group) {
        state().Menus.moveTo(menuState, MenuStates::mainMenu);
        raiseMenu("MainMenu");
        showMenu(menu, group);
    };
    if (s == "Play")
        open(MenuStates::PlaySelections, PlayerSelection, "PlayerSelection");
    else if (s == "Credit")
        open(MenuStates::CreditMenu, Credit, "CreditMenu");
    else if (s == "Store")
        open(MenuStates::StoreSelection, Store, "Store");
    else if (s == "FreeCoins")
        open(MenuStates::FreeCoinsScene, FreeCoinObj, "FreeCurrency");
    else if (s == "Settings")
        open(MenuStates::SettingsMenu, Settings, "SettingsMenu");
    else if (s == "Exit")
        openExit();
}

// The exit panel comes and goes like every other menu: "No" walks back by raising "MainMenu" and
// "ExitMenu", so opening it raises the same two, or the main menu would slide away on "No".
void MainMenu::openExit() {
    state().Menus.currentMenu = MenuStates::Exit;
    raiseMenu("MainMenu");
    if (ExitMenu && ExitMenu->activeSelf())
        if (auto* panel = ExitMenu->getComponent<ExitScript>()) panel->opened();
    showMenu(ExitMenu, "ExitMenu");
}

void MainMenu::closeExit() {
    state().Menus.currentMenu = MenuStates::mainMenu;
    raiseMenu("MainMenu");
    raiseMenu("ExitMenu");
    if (ExitMenu)
        if (auto* panel = ExitMenu->getComponent<ExitScript>()) panel->showCoins();
}

void MainMenu::describe(fw::FieldVisitor& f) {
    Tovi::describe(f);
    f.field("PlayerSelection", PlayerSelection);
    f.field("Store", Store);
    f.field("Credit", Credit);
    f.field("ExitMenu", ExitMenu);
    f.field("PlayerSelectionScript", PlayerSelectionScript);
    f.field("FreeCoinObj", FreeCoinObj);
    f.field("mainMenu", mainMenu);
    f.field("Settings", Settings);
}
