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

    /// Adds the "QuitGame" object under mainMenu, applies the stored settings, and puts the menu
    /// record at the main menu the scene shows.
    void onCreate() override;
    void OnButtonClick(const ToviSender& sender, const ToviEventArgs& args) override;
    void describe(fw::FieldVisitor& f) override;

    /// The exit question: the main menu slides away, the exit panel comes in, the coins go.
    void openExit();
    /// Back from the exit question to the main menu, the coin display with it.
    void closeExit();
};

/// Activates menu if it is inactive; otherwise raises groupName to bring it back in.
void showMenu(fw::ObjectRef& menu, std::string_view groupName);
