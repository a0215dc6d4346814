#include "game/menus/ExitScript.h"

#include "engine/app/Device.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"

void ExitScript::onActivate() {
    Tovi::onActivate();
    hideCoins();
}

void ExitScript::hideCoins() {
    if (TotalCoin) TotalCoin->setActive(false);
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
