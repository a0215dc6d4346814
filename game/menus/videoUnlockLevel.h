#pragma once
// The video offer of the level grid: a watched video opens the level after the last one it
// opened, starting at "Level_2". The player reads the level as the grid shows it ("第2关"), never
// the key's name.
#include <string>

#include "engine/scene/Handles.h"
#include "engine/ui/UiText.h"
#include "game/core/Tovi.h"
#include "game/host/VideoRequest.h"

class videoUnlockLevel : public Tovi {
  public:
    static constexpr const char* kPlaceholder = "#####";
    static constexpr const char* kWatch = "看视频解锁";
    static constexpr const char* kNoVideo = "暂时没有视频";

    std::string nextLevel;
    fw::ComponentRef<fw::UiText> infoText;
    fw::ComponentRef<fw::UiText> buttonText;
    fw::ObjectRef LevelSelMenu;

    void onActivate() override;   // the offer's texts
    void onDeactivate() override; // the placeholder back in the info text; a pending video pays nothing
    void OnButtonClick(const ToviSender& sender, const ToviEventArgs& args) override;
    /// The reward, once per video this offer asked for: three stars on nextLevel, the offer
    /// moves on, back to the grid.
    void OnVideoWatched();

    void describe(fw::FieldVisitor& f) override;

    /// "第2关" for the key "Level_2"; the key itself when it names no level.
    static std::string levelCaption(std::string_view key);

  private:
    std::string shown_; // what stands in the info text in the placeholder's place
    VideoRequest video_;
};

/// Every occurrence of from in text replaced by to.
std::string replaceAll(std::string text, std::string_view from, std::string_view to);
