#pragma once
// The home scene's menus: the record of which one is in front lives in the runtime's GameState
// (GameState::Menus, with the MenuStates); this raises the tweens that show and hide them.
#include <string_view>

#include "game/core/GameState.h"

/// Raises PlayMenuTween with a menu group's name: shows the group if hidden, hides it if shown.
void raiseMenu(std::string_view groupName);
/// Whether the group so named is up, or on its way in, in the running scene.
bool menuShown(fw::Runtime& rt, std::string_view groupName);
