#pragma once
// The two-level choice after the rider: stores "Level" and brings in controller selection.
#include "engine/scene/Handles.h"
#include "game/core/Tovi.h"

class LevelSelection : public Tovi {
public:
    fw::ObjectRef PlayerSelection;          // scene dressing
    fw::ObjectRef ControllerSelectionMenu;

    void OnButtonClick(const ToviSender& sender, const ToviEventArgs& args) override;
    void LoadControlSelect();
    void describe(fw::FieldVisitor& f) override;
};
