/*
 * Handles the exit question. Opening it hides the coin display and sets a flag, and while the flag
 * is up each frame looks for the "No" button among those the navigation can reach. The flag drops
 * once "No" is selected, the menu state is no longer Exit, or the navigator or button does not
 * exist.
 */
#include "game/menus/ExitScript.h"

#include "engine/app/Device.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "game/uikit/MenuNavigator.h"

void ExitScript::onActivate() {
    Tovi::onActivate();
    opened();
}

void ExitScript::opened() {
    if (TotalCoin) TotalCoin->setActive(false);
    selectStay_ = true;
}

void ExitScript::frameTick() {
    if (!selectStay_) return;
    // Ends the wait if the player has already left, so that the selection is not moved under
    // another menu.
    if (state().Menus.currentMenu != MenuStates::Exit) {
        selectStay_ = false;
        return;
    }
    // The navigation drops a selection it cannot see, so "No" is chosen once it has slid in.
    auto* nav = runtime().findObjectOfType<MenuNavigator>();
    fw::GameObject* stay = gameObject().findChild("No");
    if (!nav || !stay) {
        selectStay_ = false;
        return;
    }
    // While "No" is not in this list the flag stays up and the next frame tries again.
    for (const MenuNavigator::Target& t : nav->reachableButtons())
        if (t.object == stay) {
            MenuNavigator::select(runtime(), stay);
            selectStay_ = false;
        }
}

void ExitScript::showCoins() {
    if (TotalCoin) TotalCoin->setActive(true);
}

void ExitScript::OnButtonClick(const ToviSender& sender, const ToviEventArgs&) {
    const std::string_view s = senderText(sender);
    if (s == "Yes")
        runtime().device().quit();
    else if (s == "No") {
        showCoins();
        ToviEvents::OnBackButtonPress.raise();
    }
}

void ExitScript::describe(fw::FieldVisitor& f) {
    Tovi::describe(f);
    f.field("Mainmenu", Mainmenu);
    f.field("TotalCoin", TotalCoin);
}
