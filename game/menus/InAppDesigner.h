#pragma once
// Fills a list of offer cards from a table of texts, copying one card template per row. The
// cards are display only.
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Handles.h"
#include "game/menus/InAppDataLayout.h"

class InAppDesigner : public fw::Component {
  public:
    std::vector<InAppDataLayout> Layouts;
    fw::ObjectRef Layout; // the card template, a child of the scene

    void onStart() override; // SetUpData
    void SetUpData();

    void describe(fw::FieldVisitor& f) override;
};
