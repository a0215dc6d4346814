#pragma once
// The start screen of every ride: on the first entries an instruction panel whose progress bar
// the player fills by tapping, afterwards (and after every restart) an immediate start.
#include "engine/scene/Handles.h"
#include "engine/ui/UiImage.h"
#include "game/core/Tovi.h"

class Tutorial : public Tovi {
  public:
    fw::ObjectRef HudMenu;
    fw::ComponentRef<fw::UiImage> progressFill;

    void onActivate() override;
    void onStart() override;
    void frameTick() override;

    /// Counts one more run of the tutorial in "AlreadyShownCount".
    void Check();
    /// Starts the ride: raises OnGameStart and hides the tutorial.
    void StartGame();

    void describe(fw::FieldVisitor& f) override;
};
