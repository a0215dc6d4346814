#pragma once
// A countdown (or count-up) with a fill image and a number, shown in its container while it runs
// and hidden again when its time is over.
#include "engine/scene/Handles.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"
#include "game/core/Tovi.h"

class ToviTimer : public Tovi {
  public:
    fw::ObjectRef Container;                 // shown while the timer runs
    fw::ComponentRef<fw::UiText> Count;      // the number
    fw::ComponentRef<fw::UiImage> fillImage; // the ring or bar
    float startTime = 0;                     // game time the current run started
    float EndTime = 0;                       // game time the current run ends
    float totalSeconds = 0;                  // length of the current run
    bool isInverse = false;                  // count up and fill up instead of down

    // The widget hears no button presses, so neither step calls the base.
    void onActivate() override; // hides the container
    void onDeactivate() override;
    void frameTick() override;

    /// Starts a run of lifeTime seconds and hides the container when that time is over.
    void StartTimer(float lifeTime);
    /// Hides the container.
    void DisableContainer();

    void describe(fw::FieldVisitor& f) override;
};
