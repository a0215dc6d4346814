/*
 * Copies the group name into the string that PlayMenuTween carries.
 */
#include "game/menus/Menus.h"

#include <string>

#include "game/core/ToviEvents.h"

void raiseMenu(std::string_view groupName) { ToviEvents::PlayMenuTween.raise(std::string(groupName)); }
