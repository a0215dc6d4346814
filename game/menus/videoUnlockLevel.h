#pragma once
// The video offer of the level grid: a watched video opens the level after the last one it
// opened, starting at "Level_2".
#include <string>

#include "engine/scene/Handles.h"
#include "engine/ui/UiText.h"
#include "game/core/Tovi.h"

class videoUnlockLevel : public Tovi {
public:
    static constexpr const char* kPlaceholder = "#####";

    std::string nextLevel;
    fw::ComponentRef<fw::UiText> infoText;
    fw::ComponentRef<fw::UiText> buttonText;
    fw::ObjectRef LevelSelMenu;

    void onActivate() override;     // the offer's texts
    void onDeactivate() override;   // the placeholder back in the info text
    void OnButtonClick(const ToviSender& sender, const ToviEventArgs& args) override;
    /// The reward: three stars on nextLevel, the offer moves on, back to the grid.
    void OnVideoWatched();

    void describe(fw::FieldVisitor& f) override;
};

/// Every occurrence of from in text replaced by to.
std::string replaceAll(std::string text, std::string_view from, std::string_view to);
