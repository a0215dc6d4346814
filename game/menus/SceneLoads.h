#pragma once
// What the two loading screens share: starting the load their type asks for, and showing its
// progress on a fill image and a percentage.
#include <memory>
#include <string>

#include "engine/scene/Handles.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"
#include "game/menus/LoadingType.h"

namespace fw {
class Component;
}

namespace sceneloads {

inline constexpr float kLoadedAt = 0.9f; // an async load's progress once its data is in

/// Starts the asynchronous load of the scene that type and value name.
std::shared_ptr<fw::AsyncLoad> start(fw::Component& c, loadingType type, const std::string& value);
/// progress / 0.9, the share of the load done.
float fraction(const fw::AsyncLoad& op);
/// The percentage as shown: fill × 100 to the nearest whole number (ties to even) and "%".
std::string percentText(float fill);
/// Fill image and text from the load's progress; unset ones are skipped.
void show(const fw::AsyncLoad& op, fw::ComponentRef<fw::UiImage>& image, fw::ComponentRef<fw::UiText>& text);

} // namespace sceneloads
