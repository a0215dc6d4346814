/*
 * Raises the event that toggles a menu group, and asks the scene's tween holder whether a group is
 * up.
 */
#include "game/menus/Menus.h"

#include <string>

#include "engine/scene/Runtime.h"
#include "game/core/ToviEvents.h"
#include "game/uikit/MenusTweenHolder.h"

void raiseMenu(std::string_view groupName) {
    ToviEvents::PlayMenuTween.raise(std::string(groupName));
}

bool menuShown(fw::Runtime& rt, std::string_view groupName) {
    // Without a tween holder in the scene, every group counts as hidden.
    const auto* menus = rt.findObjectOfType<MenusTweenHolder>();
    return menus && menus->shows(groupName);
}
