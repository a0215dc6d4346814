#pragma once
// The back key over a pop-up of the play-time system (the 30-minute tip, the reminder box): the
// pop-up is the top one, so the back key closes it and goes no further. Neither its press (the
// ride would pause) nor its release (the menus would step back) reaches the game: the play-time
// objects tick before every scene's components.
#include "engine/input/Input.h"

class PopUpBackKey {
  public:
    /// Follows the back key while the pop-up is shown; true on the frame it should close.
    bool closes(fw::Input& in, bool shown);

  private:
    bool held_ = false; // the back key went down on the pop-up
};
