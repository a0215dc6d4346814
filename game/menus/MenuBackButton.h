#pragma once
// Walks the home scene back one menu: on the back key, on the on-screen back buttons and on the
// OnBackButtonPress event. The back key first closes an open overlay (BackClosesPanel).
#include "game/core/Tovi.h"

class MenuBackButton : public Tovi {
public:
    void onActivate() override;      // also listens to OnBackButtonPress
    void onDeactivate() override;
    void frameTick() override;       // the back key's release

    void OnButtonClick(const ToviSender& sender, const ToviEventArgs& args) override;
    /// One step back from GameState::Menus.currentMenu; previousMenu is never changed here.
    void onBackButtonPress(const ToviSender& sender, const ToviEventArgs& args);

    void describe(fw::FieldVisitor& f) override;
};
