/*
 * Holds SDL's video subsystem, a window and its OpenGL context, made in that order and released in
 * reverse. open() closes what was open before, and a failure after video has started goes through
 * close(), so partial setups are undone. The alive token is created last and dropped first, so
 * weak references expire before the context is deleted.
 */
#include "engine/render/GlContext.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

namespace fw {

GlContext::~GlContext() { close(); }

bool GlContext::open(bool offscreen, int width, int height, const std::string& title) {
    close();
    offscreen_ = offscreen;
    // The offscreen driver must be chosen before video starts; it needs no X server.
    if (offscreen && !SDL_WasInit(SDL_INIT_VIDEO))
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error_ = std::string("video could not start: ") + SDL_GetError();
        return false;
    }
    videoStarted_ = true;
    // SDL reads these attributes when it creates the window and context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // Offscreen pictures draw into framebuffers of their own; a window may be drawn straight into.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, offscreen ? 0 : 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL;
    if (!offscreen) flags |= SDL_WINDOW_RESIZABLE;
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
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
    // The version is major times ten plus minor, so 31 is reported as 3.1. The query needs a
    // current context.
    if (epoxy_gl_version() < 33) {
        error_ = "OpenGL 3.3 is needed, the driver offers " + std::to_string(epoxy_gl_version() / 10) + "." +
                 std::to_string(epoxy_gl_version() % 10);
        close();
        return false;
    }
    // Frames are paced by the renderer, not by the display.
    SDL_GL_SetSwapInterval(0);
    // The number means nothing; just the lifetime of the shared pointer counts.
    alive_ = std::make_shared<int>(0);
    return true;
}

void GlContext::close() {
    alive_.reset();
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    context_ = nullptr;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    // SDL counts starts of a subsystem, so the flag keeps each successful start matched by one
    // quit, even when close() runs twice.
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    videoStarted_ = false;
}

void GlContext::swap() {
    if (window_) SDL_GL_SwapWindow(window_);
}

void GlContext::drawableSize(int& w, int& h) const {
    // Without a window the caller gets 0 x 0.
    w = h = 0;
    if (window_) SDL_GL_GetDrawableSize(window_, &w, &h);
}

void GlContext::resize(int w, int h) {
    if (window_) SDL_SetWindowSize(window_, w, h);
}

void GlContext::setFullscreen(bool on) {
    if (window_ && !offscreen_) SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

bool GlContext::fullscreen() const {
    return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

} // namespace fw
