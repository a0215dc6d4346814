#pragma once
// The main menu's buttons: each hides the main menu and brings its own menu in, activating it
// the first time it is needed.
#include "engine/scene/Handles.h"
#include "game/core/Tovi.h"

class MainMenu : public Tovi {
public:
    fw::ObjectRef PlayerSelection;
    fw::ObjectRef Store;
    fw::ObjectRef Credit;
    fw::ObjectRef ExitMenu;
    fw::ObjectRef PlayerSelectionScript; // the same
    fw::ObjectRef FreeCoinObj;
    fw::ObjectRef mainMenu;
    fw::ObjectRef Settings;

    void onCreate() override;            // adds the "QuitGame" object under mainMenu, applies the stored settings
    void OnButtonClick(const ToviSender& sender, const ToviEventArgs& args) override;
    void describe(fw::FieldVisitor& f) override;

private:
    void openExit();
};

/// Activates menu if it is inactive; otherwise raises groupName to bring it back in.
void showMenu(fw::ObjectRef& menu, std::string_view groupName);
