#pragma once
// Fills a list of offer cards from a table of texts, copying one card template per row. This
// build sells nothing: a press on a card says so in the notice text rather than doing nothing.
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Handles.h"
#include "engine/ui/UiText.h"
#include "game/core/ToviEvents.h"
#include "game/menus/InAppDataLayout.h"

class InAppDesigner : public fw::Component {
  public:
    static constexpr const char* kNotForSale = "此版本不提供付费购买";

    std::vector<InAppDataLayout> Layouts;
    fw::ObjectRef Layout;                    // the card template, a child of the scene
    fw::ComponentRef<fw::UiText> noticeText; // where a pressed card's answer shows
    std::string notForSale = kNotForSale;    // that answer

    void onStart() override;    // SetUpData
    void onActivate() override; // listens to the cards, clears the notice
    void onDeactivate() override;
    void SetUpData();
    /// A press on a card (the card's object is named after its heading): the notice answers.
    void OnButtonDown(const ToviSender& sender, const ToviEventArgs& args);

    void describe(fw::FieldVisitor& f) override;
};
