#pragma once
// The loading screen of the home scene: loads the next scene as soon as it is activated, fills a
// bar and a percentage with the load's progress, fades a black overlay in and the music out.
#include <memory>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/scene/Handles.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Routine.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"
#include "game/menus/LoadingType.h"

class Loading : public fw::Component {
  public:
    static constexpr float kFadeSeconds = 1.5f;

    fw::ComponentRef<fw::UiImage> progressBallImage;
    std::string value = "GamePlay";
    loadingType currentType = loadingType::NextLevel;
    fw::ComponentRef<fw::UiText> loadinTextCount;
    std::shared_ptr<fw::AsyncLoad> async;
    fw::ComponentRef<fw::AudioSource> bgMusic;
    float startingVolume = 0;
    fw::ComponentRef<fw::UiImage> fadeBlack;

    void onActivate() override;
    void frameTick() override;
    /// Starts the load and waits for it to complete.
    fw::Routine loadLevel();

    void describe(fw::FieldVisitor& f) override;

  private:
    bool fadePending_ = false;
};
