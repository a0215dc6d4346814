#pragma once
// The exit panel: hides the coin display while open; "Yes" quits, "No" walks back and brings
// the coin display back.
#include "engine/scene/Handles.h"
#include "game/core/Tovi.h"

class ExitScript : public Tovi {
  public:
    fw::ObjectRef Mainmenu;  // scene dressing
    fw::ObjectRef TotalCoin; // the coin display

    void onActivate() override; // hideCoins
    void hideCoins();
    void showCoins();
    void OnButtonClick(const ToviSender& sender, const ToviEventArgs& args) override;
    void describe(fw::FieldVisitor& f) override;
};
