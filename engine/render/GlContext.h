#pragma once
// An SDL window with an OpenGL 3.3 core context: visible and resizable, or offscreen (SDL's
// offscreen video driver, EGL without an X server) for headless pictures.
#include <memory>
#include <optional>
#include <string>

#include "engine/render/WindowSize.h"

struct SDL_Window;

namespace fw {

class GlContext {
  public:
    GlContext() = default;
    ~GlContext();
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    /// Opens the window and context; false with error() saying why.
    bool open(bool offscreen, int width, int height, const std::string& title);
    void close();
    bool isOpen() const { return context_ != nullptr; }
    bool offscreen() const { return offscreen_; }
    const std::string& error() const { return error_; }

    /// Alive exactly while the context is: textures hold a weak reference to it.
    std::weak_ptr<const void> aliveToken() const { return alive_; }
    SDL_Window* window() const { return window_; }
    void swap();
    /// The size of the default framebuffer in pixels.
    void drawableSize(int& w, int& h) const;
    /// Makes the (offscreen) window this size.
    void resize(int w, int h);
    void setFullscreen(bool on);
    bool fullscreen() const;
    /// Swaps wait for the display's refresh (on) or not; false when the driver cannot wait.
    bool setVsync(bool on);
    /// The refresh rate of the window's display in hertz; 0 when unknown.
    int refreshRate() const;
    /// The usable area (without the desktop's panels) of the window's display; nothing offscreen.
    std::optional<WindowSize> displayArea() const;
    /// The same for the first display, before any window is open; nothing without a display.
    static std::optional<WindowSize> firstDisplayArea();

  private:
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool offscreen_ = false;
    bool videoStarted_ = false;
    std::string error_;
    std::shared_ptr<const void> alive_;
};

} // namespace fw
