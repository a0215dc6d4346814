/*
 * Turns a press on one of the two mode buttons into a stored control mode, then hands over to the
 * loading screen and the loading menu state.
 */
#include "game/menus/ControllerSelection.h"

#include "engine/prefs/Preferences.h"
#include "engine/reflect/Fields.h"
#include "game/core/PrefKeys.h"
#include "game/menus/MainMenu.h"
#include "game/menus/Menus.h"

void ControllerSelection::OnButtonClick(const ToviSender& sender, const ToviEventArgs&) {
    const std::string_view s = senderText(sender);
    // Presses of other buttons arrive here too and must not start the loading.
    if (s != "TiltMode" && s != "TouchMode") return;
    // Stored before the loading begins, so that whatever reads the mode from then on gets the new
    // choice.
    prefs().setInt(PrefKeys::Controller, s == "TiltMode" ? kTilt : kTouch);
    LoadingScene();
}

void ControllerSelection::LoadingScene() {
    showMenu(LoadingScreen, "Loading");
    raiseMenu("ControllerSelection");
    state().Menus.moveTo(MenuStates::loading, MenuStates::LevelSelection);
}

void ControllerSelection::describe(fw::FieldVisitor& f) {
    Tovi::describe(f);
    f.field("LevelSelection", LevelSelection);
    f.field("LoadingScreen", LoadingScreen);
    f.method("LoadingScene", [this](std::string_view) { LoadingScene(); });
}
