#pragma once
// The level choice after the rider: one of the two level cards, or an open tile of the level grid
// (tile n rides level n - 1), stores "Level" and brings in controller selection.
#include "engine/scene/Handles.h"
#include "game/core/Tovi.h"

class LevelSelection : public Tovi {
  public:
    fw::ObjectRef PlayerSelection; // scene dressing
    fw::ObjectRef ControllerSelectionMenu;
    fw::ObjectRef LevelGrid; // "MoreLevels" opens it in this menu's place

    void OnButtonClick(const ToviSender& sender, const ToviEventArgs& args) override;
    void LoadControlSelect();
    /// The grid comes up alone: this menu slides away under it (it comes back when the grid closes).
    void OpenLevelGrid();
    void describe(fw::FieldVisitor& f) override;
};
