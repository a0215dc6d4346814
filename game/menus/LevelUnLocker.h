#pragma once
// One button of the level grid: a lock until the level before it has stars, then up to three
// stars of its own, read from the "Level_" keys.
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Handles.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"

class LevelUnLocker : public fw::Component {
  public:
    static constexpr float kShowDelay = 0.2f;

    fw::ObjectRef lockButton;
    fw::ComponentRef<fw::UiText> levelCount;
    fw::ComponentRef<fw::UiImage> buttonImage;
    std::vector<fw::ObjectRef> Stars;
    int awardedStars = 0;

    void onActivate() override; // ShowStars, a moment later
    void ShowStars();
    /// Open to play: shown without its lock (nothing is open before the stars are shown).
    bool isOpen() const { return open_; }
    void describe(fw::FieldVisitor& f) override;

  private:
    bool open_ = false;
};
