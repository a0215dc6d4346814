#pragma once
// Live input: SDL's keyboard, mouse, touch and text events fed into an Input.
#include <SDL2/SDL.h>

#include <optional>

#include "engine/input/Input.h"

namespace fw {

/// Feeds one SDL event into input. width and height are the window's size in the units of
/// SDL's mouse coordinates; positions come out in those units with the origin bottom left.
void applySdlEvent(const SDL_Event& event, Input& input, int width, int height);

/// The key for an SDL key code, if the game knows it (the Android back key is Escape).
std::optional<Key> keyFromSdl(SDL_Keycode code);

} // namespace fw
