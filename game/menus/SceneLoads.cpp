/*
 * Picks the scene to load from a loadingType and a string, and turns the running load's progress
 * into a fill amount and a percentage.
 */
#include "game/menus/SceneLoads.h"

#include <cmath>

#include "engine/prefs/Preferences.h"
#include "engine/scene/Component.h"
#include "engine/scene/Runtime.h"

namespace sceneloads {

std::shared_ptr<fw::AsyncLoad> start(fw::Component& c, loadingType type, const std::string& value) {
    fw::SceneManager& scenes = c.runtime().scenes();
    switch (type) {
    case loadingType::NextLevel:
        return scenes.loadSceneAsync(scenes.activeSceneIndex() + 1);
    case loadingType::LoadFromStringValue:
        return scenes.loadSceneAsync(value);
    case loadingType::LoadFromPlayerPrefence:
        // Here value is a preference key, not a scene: the string stored under it names the scene,
        // with "GamePlay" when none is stored.
        return scenes.loadSceneAsync(c.prefs().getString(value, "GamePlay"));
    }
    return scenes.loadSceneAsync(value);
}

float fraction(const fw::AsyncLoad& op) {
    // Scaled so that the bar is full when the data is in: progress 0.45 gives 0.5, shown as "50%".
    return op.progress() / kLoadedAt;
}

std::string percentText(float fill) {
    return std::to_string(static_cast<long long>(std::nearbyint(fill * 100.0f))) + "%";
}

void show(const fw::AsyncLoad& op, fw::ComponentRef<fw::UiImage>& image, fw::ComponentRef<fw::UiText>& text) {
    const float fill = fraction(op);
    if (image) image->fillAmount = fill;
    if (text) text->text = percentText(fill);
}

} // namespace sceneloads
