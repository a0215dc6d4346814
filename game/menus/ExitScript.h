#pragma once
// The exit panel: hides the coin display while open; "Yes" quits, "No" walks back and brings
// the coin display back. The question comes up on "No", selected as soon as the keys can reach it,
// so that an Enter or a pad's A pressed on the way keeps the game.
#include "engine/scene/Handles.h"
#include "game/core/Tovi.h"

class ExitScript : public Tovi {
  public:
    fw::ObjectRef Mainmenu;  // scene dressing
    fw::ObjectRef TotalCoin; // the coin display

    void onActivate() override; // opened
    void frameTick() override;
    /// The question is (again) on its way up: the coins go, "No" is to be selected.
    void opened();
    void showCoins();
    void OnButtonClick(const ToviSender& sender, const ToviEventArgs& args) override;
    void describe(fw::FieldVisitor& f) override;

  private:
    bool selectStay_ = false;
};
