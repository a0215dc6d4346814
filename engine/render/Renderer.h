#pragma once
// The rendering system: the window (or an offscreen context), the 3D scene, the image effects,
// the UI pass, presenting and screenshots.
//
// Each drawn frame: the main light's shadow map; the scene at the rendering resolution (opaque
// meshes, the sky, transparent meshes) seen by the main camera; the UI pass laid out; one last
// pass over the window's pixels with the camera's running image effects, tone mapping and
// grading, the scene scaled up, and the UI's full-screen dims (Draw2D's cover); the rest of the
// UI at the window's size; present, then wait for the next frame of the target frame rate
// (windowed only: the display's refresh through vsync, or a rate of the player's, or none). When
// no effect needs the whole picture (no bloom, no edge smoothing) the scene's own shaders tone
// map and grade, and at the window's size no pass follows the scene.
//
// No GL context exists in headless runs until a picture is asked for (saveScreenshot,
// timedFrame, or RenderOptions::pictures with everyFrame); without one, every setting below
// still works and nothing is drawn.
#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <SDL2/SDL_events.h>

#include "engine/render/Quality.h"
#include "engine/render/WindowSize.h"
#include "engine/scene/System.h"
#include "engine/time/FramePacer.h"

namespace fw {

class Draw2D;
class Material;
class MaterialLibrary;
class MeshLibrary;
class MeshRenderer;
class Runtime;
struct Image;

struct RenderOptions {
    bool headless = true;         // no window; an offscreen context when pictures are needed
    bool pictures = false;        // pictures will be asked for (screenshot, benchmark)
    bool everyFrame = false;      // headless: draw every frame (the benchmark), not only on request
    bool finishEachFrame = false; // wait for the card at the end of each frame (honest timing)
    bool unpaced = false;         // neither paced nor waiting for the display (the benchmark)
    std::string title = "Freewheel";
};

/// What the last drawn frame cost.
struct RenderStats {
    int drawCalls = 0;
    int instances = 0; // mesh parts drawn (after culling)
    int culled = 0;    // mesh parts outside the view
    long long triangles = 0;
};

/// The time one rendered frame took.
struct FrameTiming {
    double cpuMs = 0;       // this process's CPU time (all threads, a software rasteriser's too)
    double threadCpuMs = 0; // the calling thread's CPU time (the engine and the driver's front end)
    double wallMs = 0;
};

class Renderer : public System {
  public:
    Renderer(Runtime& rt, RenderOptions options);
    ~Renderer() override;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    void render(Runtime& rt) override; // draw, present, pace
    /// When the first frame was handed to the window or finished offscreen; nothing before that.
    std::optional<std::chrono::steady_clock::time_point> firstPresentedAt() const {
        return firstPresentedAt_;
    }

    // ---- window and context ------------------------------------------------------------
    /// Opens the window or the offscreen context if not yet open; false (logged) on failure.
    bool openContext();
    bool hasContext() const;
    /// Resize, close, F11 and Alt+Enter; true when the event was the window's business.
    bool handleWindowEvent(const SDL_Event& event);
    void setFullscreen(bool on);
    bool fullscreen() const;
    /// Gives the window this size and keeps it for the next start (headless: only keeps it).
    /// A size the player drags the window to is kept the same way once the drag settles.
    void setWindowSize(WindowSize size);
    /// The window sizes that fit the window's display (every common size when it is unknown).
    std::vector<WindowSize> offeredWindowSizes() const;

    // ---- pictures ------------------------------------------------------------------------
    /// Renders the current scene and writes the window-sized picture as PNG; false (logged)
    /// when there is no context or the file cannot be written.
    bool saveScreenshot(const std::string& path);
    /// Renders the current scene and reads the window-sized picture back (rows from the top).
    bool capture(Image& out);
    /// Renders one frame (waiting for the card) and says how long it took.
    FrameTiming timedFrame();
    const RenderStats& stats() const { return stats_; }

    // ---- settings --------------------------------------------------------------------------
    Quality& quality() { return quality_; }
    const Quality& quality() const { return quality_; }
    void setQualityLevel(int level); // clamped to the levels there are
    int qualityLevel() const { return quality_.level; }
    /// Quality::kFollowDisplay (vsync), 0 (as fast as it goes) or frames a second.
    void setTargetFrameRate(int fps) { quality_.targetFrameRate = std::max(Quality::kFollowDisplay, fps); }
    int targetFrameRate() const { return quality_.targetFrameRate; }
    /// The rendering resolution (clamped to the window's size when drawing); fullscreen also
    /// asks for the window to fill the screen (ignored headless).
    void setResolution(int width, int height, bool fullscreen);
    int renderWidth() const; // the size drawn at now
    int renderHeight() const;
    ScreenOrientation orientation() const;
    /// Fixes the reported orientation (tests, a rotated device); clearOrientation() derives it again.
    void setOrientation(ScreenOrientation o);
    void clearOrientation() { orientationSet_ = false; }
    /// True when the pictures come from a software rasteriser (a weak device: the CPU draws
    /// every pixel). Known once a context is open; a run that will want pictures opens one to
    /// ask. setSoftwareRasterizer fixes the answer (tests, a setting).
    bool softwareRasterizer();
    void setSoftwareRasterizer(bool software) { software_ = software ? 1 : 0; }

    // ---- content -------------------------------------------------------------------------
    MaterialLibrary& materials() { return *materials_; }
    MeshLibrary& meshes() { return *meshes_; }
    /// The library's shared material of that name, or nullptr.
    std::shared_ptr<Material> material(std::string_view name) const;

    /// The UI's drawing, run after the scene and its effects in every drawn frame.
    void setUiPass(std::function<void(Draw2D&)> pass) { uiPass_ = std::move(pass); }

    // ---- engine internals ------------------------------------------------------------------
    void addRenderer(MeshRenderer* r);
    void removeRenderer(MeshRenderer* r);
    const std::vector<MeshRenderer*>& renderers();
    const RenderOptions& options() const { return options_; }

  private:
    struct Gpu;
    /// inARow: one of a run of frames (the window's, the benchmark's), which may reuse what the
    /// frame before made; otherwise a picture on its own, exact for this moment.
    void drawFrame(bool inARow);
    void present();
    void pace();
    void closeContext();
    void keepWindowSize(WindowSize size);
    void logOnce(const std::string& message);

    Runtime& rt_;
    RenderOptions options_;
    Quality quality_;
    std::unique_ptr<MaterialLibrary> materials_;
    std::unique_ptr<MeshLibrary> meshes_;
    std::unique_ptr<Gpu> gpu_;
    std::function<void(Draw2D&)> uiPass_;
    // In the order they came; a renderer that leaves leaves a hole until the list is next used,
    // since track pieces go oldest first and closing each gap moved the whole list.
    std::vector<MeshRenderer*> renderers_;
    std::size_t holes_ = 0;
    RenderStats stats_;
    ScreenOrientation orientation_ = ScreenOrientation::LandscapeLeft;
    bool orientationSet_ = false;
    bool contextFailed_ = false;
    int software_ = -1; // -1: not yet known
    FramePacer pacer_;
    std::optional<WindowSize> draggedTo_; // a size the player gave the window, not yet kept
    double draggedAt_ = 0;
    std::optional<bool> vsyncAsked_; // what the context was last asked
    bool vsyncOn_ = false;           // the swaps wait for the display
    std::optional<std::chrono::steady_clock::time_point> firstPresentedAt_;
    std::vector<std::string> told_;
};

} // namespace fw
