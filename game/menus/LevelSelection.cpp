#include "game/menus/LevelSelection.h"

#include "engine/prefs/Preferences.h"
#include "engine/reflect/Fields.h"
#include "game/core/PrefKeys.h"
#include "game/menus/MainMenu.h"
#include "game/menus/Menus.h"

void LevelSelection::OnButtonClick(const ToviSender& sender, const ToviEventArgs&) {
    const std::string_view s = senderText(sender);
    if (s != "Level1" && s != "Level2") return;
    prefs().setInt(PrefKeys::Level, s == "Level1" ? 0 : 1);
    LoadControlSelect();
}

void LevelSelection::LoadControlSelect() {
    showMenu(ControllerSelectionMenu, "ControllerSelection");
    state().Menus.moveTo(MenuStates::ControllerSelection, MenuStates::LevelSelection);
    raiseMenu("LevelSelection");
}

void LevelSelection::describe(fw::FieldVisitor& f) {
    Tovi::describe(f);
    f.field("PlayerSelection", PlayerSelection);
    f.field("ControllerSelectionMenu", ControllerSelectionMenu);
    f.method("LoadControlSelect", [this](std::string_view) { LoadControlSelect(); });
}
