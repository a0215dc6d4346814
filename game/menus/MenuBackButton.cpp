#include "game/menus/MenuBackButton.h"

#include <algorithm>
#include <array>

#include "engine/input/Input.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/Runtime.h"
#include "game/menus/BackClosesPanel.h"
#include "game/menus/MainMenu.h"
#include "game/menus/Menus.h"

namespace {
constexpr std::array<std::string_view, 9> kBackButtons = {
    "PlayerSelectionBack", "CreditsBack",    "StoreBack",  "LevelSelectionBack", "ControlSelectionBack",
    "NoAvailable",         "WatchVideoBack", "In_AppBack", "SettingsBack"};

// The pop-ups and the menu each one slid away when it came: closing one brings that menu back,
// as the pop-up's own cancel button ("PNo", "backToplayerMenu", "ok") does.
struct PopUp {
    std::string_view group, covered;
};
constexpr std::array kPopUps{PopUp{"PlayerSelectBuy", "PlayerSelection"},
                             PopUp{"PlayerSelectInfficient", "PlayerSelection"},
                             PopUp{"InsufficientPopUp", "Store"}};

// A menu group takes no second start within its tweeners' repeat guard (0.1 s): a back key
// pressed again that soon would change the record while the menus stay where they are.
constexpr float kBackSpacing = 0.15f;
} // namespace

void MenuBackButton::onActivate() {
    Tovi::onActivate();
    ToviEvents::OnBackButtonPress.add<&MenuBackButton::onBackButtonPress>(this);
}

void MenuBackButton::onDeactivate() {
    Tovi::onDeactivate();
    // Must name the same method and object as the add in onActivate, or the event would go on
    // calling this component while it is inactive.
    ToviEvents::OnBackButtonPress.remove<&MenuBackButton::onBackButtonPress>(this);
}

void MenuBackButton::frameTick() {
    // While a key is being changed the back key is the answer, not a step back.
    if (!input().backKeyUp() || state().capturingKey) return;
    const auto now = static_cast<float>(time().timeSinceLevelLoad());
    if (lastBackAt_ >= 0 && now - lastBackAt_ < kBackSpacing) return;
    lastBackAt_ = now;
    if (!closeTopPopUp()) onBackButtonPress({}, {});
}

bool MenuBackButton::closeTopPopUp() {
    for (const PopUp& p : kPopUps)
        if (menuShown(runtime(), p.group)) {
            raiseMenu(p.group);
            raiseMenu(p.covered);
            return true;
        }
    // The last overlay found is the one opened over the others.
    if (const auto open = runtime().findObjectsOfType<BackClosesPanel>(); !open.empty()) {
        open.back()->close();
        return true;
    }
    return false;
}

void MenuBackButton::OnButtonClick(const ToviSender& sender, const ToviEventArgs&) {
    if (std::ranges::find(kBackButtons, senderText(sender)) != kBackButtons.end()) onBackButtonPress({}, {});
}

// Every row returns to the menu the player came from and records it there, so that a second
// back goes on walking back instead of bringing the same menu in again.
void MenuBackButton::onBackButtonPress(const ToviSender&, const ToviEventArgs&) {
    using enum MenuStates;
    MenuRecord& menus = state().Menus;
    auto backHome = [&menus](std::string_view menu) {
        raiseMenu("MainMenu");
        raiseMenu(menu);
        menus.currentMenu = mainMenu;
    };
    MainMenu* home = runtime().findObjectOfType<MainMenu>();
    switch (menus.currentMenu) {
    case mainMenu:
        if (home) home->openExit();
        break;
    case PlaySelections:
        backHome("PlayerSelection");
        break;
    case Exit:
        if (home) home->closeExit();
        break;
    case LevelSelection:
        raiseMenu("TotalCurrency");
        raiseMenu("PlayerSelection");
        raiseMenu("LevelSelection");
        menus.currentMenu = PlaySelections;
        break;
    case ControllerSelection:
        raiseMenu("ControllerSelection");
        raiseMenu("LevelSelection");
        menus.currentMenu = LevelSelection;
        break;
    case StoreSelection:
        backHome("Store");
        break;
    case CreditMenu:
        backHome("CreditMenu");
        break;
    case SettingsMenu:
        backHome("SettingsMenu");
        break;
    case FreeCoinsScene:
        if (menus.previousMenu == mainMenu) {
            backHome("FreeCurrency");
        } else if (menus.previousMenu == PlaySelections) {
            raiseMenu("PlayerSelection");
            raiseMenu("FreeCurrency");
            menus.currentMenu = PlaySelections;
        }
        break;
    case loading:
    case InAppMenu:
    default:
        break;
    }
}

void MenuBackButton::describe(fw::FieldVisitor& f) {
    Tovi::describe(f);
}
