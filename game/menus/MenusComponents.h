#pragma once
// The home scene's menus, its loading screens, and the ride's readers of what the menus store.
namespace fw {
class ClassRegistry;
}

void registerMenusComponents(fw::ClassRegistry& classes);
