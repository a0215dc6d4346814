#pragma once
// Builds the level grid: copies of a first button named prefix_number, numbered on from it.
#include "engine/scene/Component.h"
#include "engine/scene/Handles.h"

class LevelButtonCreator : public fw::Component {
  public:
    fw::ObjectRef FirstButton;
    int startingNumber = 0;
    int ObjToCreateCount = 20; // buttons in all, the first included
    bool DoOnce = false;

    void onStart() override;
    void describe(fw::FieldVisitor& f) override;
};
