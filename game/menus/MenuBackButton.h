#pragma once
// Walks the home scene back one step: on the back key (Escape, a pad's B), on the on-screen back
// buttons and on the OnBackButtonPress event. The back key first closes what is open over the
// menus (a pop-up, then an overlay: BackClosesPanel); then it returns to the menu the player came
// from, and on the main menu it asks the exit question, which a second back closes.
#include "game/core/Tovi.h"

class MenuBackButton : public Tovi {
  public:
    void onActivate() override; // also listens to OnBackButtonPress
    void onDeactivate() override;
    void frameTick() override; // the back key's release

    void OnButtonClick(const ToviSender& sender, const ToviEventArgs& args) override;
    /// One step back from GameState::Menus.currentMenu; previousMenu is never changed here.
    void onBackButtonPress(const ToviSender& sender, const ToviEventArgs& args);
    /// Closes the pop-up or overlay on top, as its own cancel button does; false when none is open.
    bool closeTopPopUp();

    void describe(fw::FieldVisitor& f) override;

  private:
    float lastBackAt_ = -1; // scene time of the last back key that acted
};
