#include "game/menus/MenuBackButton.h"

#include <algorithm>
#include <array>

#include "engine/input/Input.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/Runtime.h"
#include "game/menus/BackClosesPanel.h"
#include "game/menus/Menus.h"

namespace {
constexpr std::array<std::string_view, 9> kBackButtons = {
    "PlayerSelectionBack", "CreditsBack", "StoreBack", "LevelSelectionBack",
    "ControlSelectionBack", "NoAvailable", "WatchVideoBack", "In_AppBack", "SettingsBack"};
}

void MenuBackButton::onActivate() {
    Tovi::onActivate();
    ToviEvents::OnBackButtonPress.add<&MenuBackButton::onBackButtonPress>(this);
}

void MenuBackButton::onDeactivate() {
    Tovi::onDeactivate();
    ToviEvents::OnBackButtonPress.remove<&MenuBackButton::onBackButtonPress>(this);
}

void MenuBackButton::frameTick() {
    // While a key is being changed the back key is the answer, not a step back.
    if (!input().backKeyUp() || state().capturingKey) return;
    // An open overlay goes first; the last one found is the one opened over the others.
    if (const auto open = runtime().findObjectsOfType<BackClosesPanel>(); !open.empty()) {
        open.back()->close();
        return;
    }
    onBackButtonPress({}, {});
}

void MenuBackButton::OnButtonClick(const ToviSender& sender, const ToviEventArgs&) {
    if (std::ranges::find(kBackButtons, senderText(sender)) != kBackButtons.end()) onBackButtonPress({}, {});
}

void MenuBackButton::onBackButtonPress(const ToviSender&, const ToviEventArgs&) {
    using enum MenuStates;
    switch (state().Menus.currentMenu) {
    case mainMenu: raiseMenu("MainMenu"); break;
    case PlaySelections:
        raiseMenu("MainMenu");
        raiseMenu("PlayerSelection");
        break;
    case Exit:
        raiseMenu("MainMenu");
        raiseMenu("ExitMenu");
        break;
    case LevelSelection:
        raiseMenu("TotalCurrency");
        raiseMenu("PlayerSelection");
        raiseMenu("LevelSelection");
        state().Menus.currentMenu = PlaySelections;
        break;
    case ControllerSelection:
        raiseMenu("ControllerSelection");
        raiseMenu("LevelSelection");
        state().Menus.currentMenu = LevelSelection;
        break;
    case StoreSelection:
        raiseMenu("MainMenu");
        raiseMenu("Store");
        break;
    case CreditMenu:
        raiseMenu("MainMenu");
        raiseMenu("CreditMenu");
        break;
    case SettingsMenu:
        raiseMenu("MainMenu");
        raiseMenu("SettingsMenu");
        break;
    case FreeCoinsScene:
        if (state().Menus.previousMenu == mainMenu) {
            raiseMenu("MainMenu");
            raiseMenu("FreeCurrency");
        } else if (state().Menus.previousMenu == PlaySelections) {
            raiseMenu("PlayerSelection");
            raiseMenu("FreeCurrency");
        }
        break;
    case loading:
    case InAppMenu:
    default: break;
    }
}

void MenuBackButton::describe(fw::FieldVisitor& f) { Tovi::describe(f); }
