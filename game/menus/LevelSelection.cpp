#include "game/menus/LevelSelection.h"

#include "engine/prefs/Preferences.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "game/core/PrefKeys.h"
#include "game/menus/BackClosesPanel.h"
#include "game/menus/LevelNumbers.h"
#include "game/menus/LevelUnLocker.h"
#include "game/menus/MainMenu.h"
#include "game/menus/Menus.h"

void LevelSelection::OnButtonClick(const ToviSender& sender, const ToviEventArgs&) {
    const std::string_view s = senderText(sender);
    if (s == "Level1" || s == "Level2") {
        prefs().setInt(PrefKeys::Level, s == "Level1" ? 0 : 1);
        LoadControlSelect();
        return;
    }
    if (s == "MoreLevels") {
        OpenLevelGrid();
        return;
    }
    // A grid tile: only an open one leads on (a press on a locked tile lands on its lock, which
    // hands it to the tile). The grid goes, so that the control choice comes up alone.
    for (LevelUnLocker* tile : runtime().findObjectsOfType<LevelUnLocker>()) {
        if (tile->gameObject().name() != s || !tile->isOpen()) continue;
        const auto n = numberAfterUnderscore(s);
        if (!n) return;
        prefs().setInt(PrefKeys::Level, *n - 1);
        // This menu slid away when the grid opened: it stays away for the control choice.
        showMenu(ControllerSelectionMenu, "ControllerSelection");
        state().Menus.moveTo(MenuStates::ControllerSelection, MenuStates::LevelSelection);
        for (fw::GameObject* o = &tile->gameObject(); o; o = o->parent())
            if (auto* grid = o->getComponent<BackClosesPanel>()) {
                grid->gameObject().setActive(false);
                break;
            }
        return;
    }
}

void LevelSelection::LoadControlSelect() {
    showMenu(ControllerSelectionMenu, "ControllerSelection");
    state().Menus.moveTo(MenuStates::ControllerSelection, MenuStates::LevelSelection);
    raiseMenu("LevelSelection");
}

void LevelSelection::OpenLevelGrid() {
    if (!LevelGrid || LevelGrid->activeSelf()) return;
    LevelGrid->setActive(true);
    raiseMenu("LevelSelection");
}

void LevelSelection::describe(fw::FieldVisitor& f) {
    Tovi::describe(f);
    f.field("PlayerSelection", PlayerSelection);
    f.field("ControllerSelectionMenu", ControllerSelectionMenu);
    f.field("LevelGrid", LevelGrid);
    f.method("OpenLevelGrid", [this](std::string_view) { OpenLevelGrid(); });
    f.method("LoadControlSelect", [this](std::string_view) { LoadControlSelect(); });
}
