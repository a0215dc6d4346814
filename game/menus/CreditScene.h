#pragma once
// The credits panel; its back button is the back navigation's.
#include "engine/scene/Handles.h"
#include "game/core/Tovi.h"

class CreditScene : public Tovi {
  public:
    fw::ObjectRef MainMenuObject; // scene dressing
    void describe(fw::FieldVisitor& f) override;
};
