/*
 * Owns an SDL window, its OpenGL context and a share in SDL's video subsystem. open acquires them
 * in that dependency order reversed, video first and context last, and close gives them back from
 * the context down. The alive token appears only once everything has succeeded and goes first on
 * closing. Without a window the other calls do nothing or report zero, false or nothing.
 */
#include "engine/render/GlContext.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

namespace fw {

GlContext::~GlContext() {
    close();
}

bool GlContext::open(bool offscreen, int width, int height, const std::string& title) {
    // Opening again replaces the earlier window, whose handles would otherwise be lost.
    close();
    offscreen_ = offscreen;
    // The offscreen driver must be chosen before video starts; it needs no X server.
    if (offscreen && !SDL_WasInit(SDL_INIT_VIDEO))
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error_ = std::string("video could not start: ") + SDL_GetError();
        return false;
    }
    // SDL counts the starts of a subsystem; this flag makes close return exactly the one taken
    // here.
    videoStarted_ = true;
    // SDL reads these attributes when it creates the window and context, so they must be set
    // beforehand.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The scene is drawn into framebuffers of our own and then onto the window, which therefore
    // needs no depth buffer (a software driver keeps one resident: some 8 MB at 1920x1080).
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL;
    if (!offscreen) flags |= SDL_WINDOW_RESIZABLE;
    window_ =
        SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!window_) {
        error_ = std::string("no window: ") + SDL_GetError();
        close();
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        error_ = std::string("no OpenGL 3.3 context: ") + SDL_GetError();
        close();
        return false;
    }
    SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
    // The version is major * 10 + minor, so 3.1 reads as 31. It can be asked only once the context
    // is current.
    if (epoxy_gl_version() < 33) {
        error_ = "OpenGL 3.3 is needed, the driver offers " + std::to_string(epoxy_gl_version() / 10) + "." +
                 std::to_string(epoxy_gl_version() % 10);
        close();
        return false;
    }
    // The renderer chooses between the display's pace and its own.
    SDL_GL_SetSwapInterval(0);
    alive_ = std::make_shared<int>(0);
    return true;
}

// May be called at any stage, even twice: each handle is tested and then cleared. The token is
// dropped first, so holders see it expired before the context goes, and the context goes before
// its window.
void GlContext::close() {
    alive_.reset();
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    context_ = nullptr;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    videoStarted_ = false;
}

void GlContext::swap() {
    if (window_) SDL_GL_SwapWindow(window_);
}

void GlContext::drawableSize(int& w, int& h) const {
    w = h = 0;
    if (window_) SDL_GL_GetDrawableSize(window_, &w, &h);
}

void GlContext::resize(int w, int h) {
    if (window_) SDL_SetWindowSize(window_, w, h);
}

void GlContext::setFullscreen(bool on) {
    if (window_ && !offscreen_) SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

// Turning it on tries adaptive waiting (-1) first and falls back to plain waiting (1) where the
// driver refuses.
bool GlContext::setVsync(bool on) {
    if (!context_) return false;
    if (!on) return SDL_GL_SetSwapInterval(0) == 0;
    // Adaptive vsync shows a late frame at once instead of waiting a whole refresh for it.
    return SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
}

int GlContext::refreshRate() const {
    if (!window_) return 0;
    SDL_DisplayMode mode{};
    // SDL itself also reports 0 for a rate it does not know.
    return SDL_GetWindowDisplayMode(window_, &mode) == 0 ? mode.refresh_rate : 0;
}

std::optional<WindowSize> GlContext::displayArea() const {
    SDL_Rect r{};
    if (!window_ || offscreen_) return std::nullopt;
    const int display = SDL_GetWindowDisplayIndex(window_);
    if (display < 0 || SDL_GetDisplayUsableBounds(display, &r) != 0 || r.w <= 0 || r.h <= 0)
        return std::nullopt;
    return WindowSize{r.w, r.h};
}

// The start and quit are a counted pair, so a video subsystem already in use elsewhere keeps
// running.
std::optional<WindowSize> GlContext::firstDisplayArea() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return std::nullopt;
    SDL_Rect r{};
    const bool known =
        SDL_GetNumVideoDisplays() > 0 && SDL_GetDisplayUsableBounds(0, &r) == 0 && r.w > 0 && r.h > 0;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return known ? std::optional<WindowSize>(WindowSize{r.w, r.h}) : std::nullopt;
}

bool GlContext::fullscreen() const {
    // The desktop flag contains the bit of ordinary fullscreen, so the test holds for either kind.
    return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

} // namespace fw
