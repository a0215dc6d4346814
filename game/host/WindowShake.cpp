/*
 * Displaces the game window from a remembered home position, one step per afterInput call, until a
 * deadline in unscaled time passes, then moves it back. The methods share until_, where 0 means
 * that no shake is running.
 */
#include "game/host/WindowShake.h"

#include <algorithm>

#include <SDL2/SDL.h>

#include "engine/scene/Runtime.h"

namespace {

SDL_Window* gameWindow() {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return nullptr;
    SDL_Window* w = SDL_GL_GetCurrentWindow();
    if (!w || (SDL_GetWindowFlags(w) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)))
        return nullptr;
    return w;
}

} // namespace

void WindowShake::start(fw::Runtime& rt, double seconds) {
    if (rt.headless()) return;
    SDL_Window* w = gameWindow();
    if (!w) return;
    // Read only while idle: during a shake the window is displaced, and home would drift.
    if (until_ == 0) SDL_GetWindowPosition(w, &homeX_, &homeY_);
    // A shorter request does not cut a running shake: 0.005 s counts as 0.12 s, and the later end
    // wins.
    until_ = std::max(until_, rt.time().unscaledTime() + std::max(seconds, kMinSeconds));
}

void WindowShake::stop() {
    if (until_ == 0) return;
    until_ = 0;
    if (SDL_Window* w = gameWindow()) SDL_SetWindowPosition(w, homeX_, homeY_);
}

void WindowShake::afterInput(fw::Runtime& rt) {
    if (until_ == 0) return;
    if (rt.time().unscaledTime() >= until_) {
        stop();
        return;
    }
    SDL_Window* w = gameWindow();
    if (!w) {
        until_ = 0;
        return;
    }
    static constexpr int kOffsets[][2] = {{1, 0}, {-1, 1}, {0, -1}, {1, 1}, {-1, 0}, {0, 1}};
    const auto& o = kOffsets[step_++ % 6];
    SDL_SetWindowPosition(w, homeX_ + o[0] * kPixels, homeY_ + o[1] * kPixels);
}
