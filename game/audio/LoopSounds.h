#pragma once
// The names of the looping sounds; each value is the constant's own name. The background music
// tracks add "BG_Music1" to "BG_Music5" (see BgMusicHandler).
#include <string_view>

struct LoopSounds {
    static constexpr const char* gameplayBg = "gameplayBg";
    static constexpr const char* MainMenuBg = "MainMenuBg";
    static constexpr const char* cityAmbientSound = "cityAmbientSound";
    static constexpr const char* CyclePedaling = "CyclePedaling";

    /// Music (the menus' pad and the background tracks) follows the player's music volume;
    /// every other loop is a sound effect.
    static bool isMusic(std::string_view loopName) {
        return loopName == MainMenuBg || loopName.starts_with("BG_Music");
    }
};
