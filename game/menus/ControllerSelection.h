#pragma once
// The control-mode choice: stores "Controller" and brings in the loading screen, which loads the
// ride.
#include "engine/scene/Handles.h"
#include "game/core/Tovi.h"

class ControllerSelection : public Tovi {
  public:
    static constexpr int kTilt = 0;
    static constexpr int kTouch = 1;

    fw::ObjectRef LevelSelection; // scene dressing
    fw::ObjectRef LoadingScreen;

    void OnButtonClick(const ToviSender& sender, const ToviEventArgs& args) override;
    void LoadingScene();
    void describe(fw::FieldVisitor& f) override;
};
