#pragma once
// Which menu of the home scene is in front, and which one led there. Class-wide on purpose: the
// record outlives the scene, so a return from a ride finds it where the ride began.
#include <cstdint>
#include <string_view>

enum class MenuStates : std::int32_t {
    mainMenu = 0,
    PlaySelections = 1,       // rider selection
    loading = 2,
    Exit = 3,
    LevelSelection = 4,
    ControllerSelection = 5,
    StoreSelection = 6,
    CreditMenu = 7,
    InAppMenu = 8,
    FreeCoinsScene = 9,
    SettingsMenu = 10,
};

struct Menus {
    static inline MenuStates currentMenu = MenuStates::mainMenu;
    static inline MenuStates previousMenu = MenuStates::mainMenu;

    /// Both at once, as every forward move sets them.
    static void moveTo(MenuStates current, MenuStates previous) {
        currentMenu = current;
        previousMenu = previous;
    }
};

/// Raises PlayMenuTween with a menu group's name: shows the group if hidden, hides it if shown.
void raiseMenu(std::string_view groupName);
