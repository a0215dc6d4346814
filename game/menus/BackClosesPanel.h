#pragma once
// An overlay that the back key closes before it walks the menus back: the level grid and its
// video pop-up open over a menu without a menu state of their own, so a step back through the
// states alone would leave them on screen over the main menu. Its own back button closes it the
// same way.
#include <string>

#include "engine/scene/Handles.h"
#include "game/core/Tovi.h"

class BackClosesPanel : public Tovi {
  public:
    fw::ObjectRef reopen;    // what the overlay covered, shown again when it closes
    std::string reopenGroup; // a menu group it slid away, brought back in when it closes
    std::string backButton;  // the overlay's own back button

    /// Hides the overlay and shows what it covered.
    void close();
    void OnButtonClick(const ToviSender& sender, const ToviEventArgs& args) override;

    void describe(fw::FieldVisitor& f) override;
};
