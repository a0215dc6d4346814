#pragma once
// The first screen: loads the scene after it in the background and switches to it no earlier
// than four seconds after it came up.
#include <memory>

#include "engine/scene/Handles.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Routine.h"
#include "engine/ui/UiImage.h"

class SplashScreen : public fw::Component {
  public:
    static constexpr float kShowSeconds = 4.0f;

    fw::ComponentRef<fw::UiImage> LoadingBar; // may be unset
    float fillamount = 0;                     // kept for the scene's sake
    // The load itself is GameState::async: a later splash screen of the same run takes it over.
    bool isLoaded = false;

    void onStart() override;
    void frameTick() override;
    void onDestroy() override; // lets go of the shared load once its scene is gone
    void loadMenuLevel();
    fw::Routine Wait();
    void NeverRuns() {}

    void describe(fw::FieldVisitor& f) override;
};
