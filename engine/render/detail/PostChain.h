#pragma once
// The scene's render target and what follows it: the multisample resolve, and the last pass
// that scales the scene to the window with the image effects (bloom, edge smoothing), the
// colour finish and the UI's dims.
#include <map>
#include <memory>
#include <string>

#include "engine/math/Math.h"
#include "engine/render/Draw2D.h"
#include "engine/render/detail/ColorFinish.h"
#include "engine/render/detail/ShaderProgram.h"

namespace fw {

/// What the composite pass does this frame (from the camera's running effects and the quality).
struct PostSettings {
    bool bloom = false;
    float bloomThreshold = 0.85f, bloomKnee = 0.5f, bloomIntensity = 0.6f, bloomRadius = 1;
    bool fxaa = false;
    ColorFinish finish;
    ScreenCover cover; // the UI's dims
};

/// The scene target's pixels. Light above 1 (for bloom and tone mapping) is kept in floats
/// where the card draws them cheaply; a software rasteriser pays some 3 ms a 720p frame for
/// converting floats, so there 8 bits hold the light halved (up to 2). Without bright light to
/// keep, 8 bits hold it as it is.
struct SceneFormat {
    unsigned glFormat = 0; // the colour's internal format
    float range = 1;       // the target holds light divided by this
    bool halfRange() const { return range != 1; }
};
SceneFormat sceneFormat(bool keepBright, bool softwareRasterizer);

class ShaderSources;

class PostChain {
  public:
    PostChain();
    ~PostChain();

    /// Builds the shaders from sources, which must outlive the chain; false with error set.
    bool init(const ShaderSources& sources, std::string& error);
    void release(); // while the context is current

    /// Binds a scene target of that size and format (made or remade as needed) and clears it.
    void beginScene(int width, int height, SceneFormat format, int samples, const Color& clear);
    /// Copies the multisampled scene into framebuffer `target` (resolving and scaling as
    /// needed), for scenes whose shaders wrote finished colours.
    void present(unsigned target, int targetWidth, int targetHeight);
    /// Runs the last pass from the scene into framebuffer `target`: scaled to its size, the
    /// effects, the colour finish and the cover, in one write of every pixel.
    void finish(const PostSettings& settings, unsigned target, int targetWidth, int targetHeight);
    /// An 8-bit framebuffer (with depth) of that size to finish into when there is no window
    /// to show (drawing into an offscreen surface's own framebuffer is several times slower).
    unsigned presentTarget(int width, int height);

  private:
    struct Target;
    static std::unique_ptr<Target> makeTarget(int w, int h, unsigned format, bool depth, int samples);
    void makeTargets(int width, int height, SceneFormat format, int samples);
    void resolve();
    void fullscreen(Target* into, unsigned texture);

    enum : unsigned { kBloom = 1, kFxaa = 2, kSameSize = 4 };
    ShaderProgram* composite(unsigned bits, const ColorFinish& finish); // built on first use
    enum class Pass { prefilter, glow, upscale };
    ShaderProgram* program(Pass pass); // built on first use; null with buildError_ set

    ShaderProgram passes_[3];
    std::map<std::string, std::unique_ptr<ShaderProgram>> composites_;
    std::string buildError_;
    const ShaderSources* sources_ = nullptr;
    unsigned vao_ = 0;
    std::unique_ptr<Target> msaa_, scene_, bright_, glowTarget_, present_;
    int width_ = 0, height_ = 0, samples_ = 0;
    SceneFormat format_;
};

} // namespace fw
