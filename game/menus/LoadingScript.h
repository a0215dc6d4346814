#pragma once
// The plain loading screen: loads as soon as it is activated and shows the progress, no fades.
#include <memory>
#include <string>

#include "engine/scene/Handles.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Routine.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"
#include "game/core/Tovi.h"
#include "game/menus/LoadingType.h"

class LoadingScript : public Tovi {
  public:
    fw::ComponentRef<fw::UiImage> progressBallImage;
    std::string value = "GamePlay";
    loadingType currentType = loadingType::NextLevel;
    fw::ComponentRef<fw::UiText> loadinTextCount;
    std::shared_ptr<fw::AsyncLoad> async;
    float startingVolume = 0; // kept for the scene's sake; this screen leaves the music alone

    void onActivate() override;
    void frameTick() override;
    fw::Routine loadLevel();

    void describe(fw::FieldVisitor& f) override;
};
