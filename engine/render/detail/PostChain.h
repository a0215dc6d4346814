#pragma once
// The scene's render target and what follows it: the multisample resolve, scaling to the
// window, and the composite pass of the image effects (bloom, edge smoothing) with the colour
// finish.
#include <map>
#include <memory>
#include <string>

#include "engine/math/Math.h"
#include "engine/render/detail/ColorFinish.h"
#include "engine/render/detail/ShaderProgram.h"

namespace fw {

/// What the composite pass does this frame (from the camera's running effects and the quality).
struct PostSettings {
    bool bloom = false;
    float bloomThreshold = 0.85f, bloomKnee = 0.5f, bloomIntensity = 0.6f, bloomRadius = 1;
    bool fxaa = false;
    ColorFinish finish;
};

class ShaderSources;

class PostChain {
  public:
    PostChain();
    ~PostChain();

    /// Builds the shaders from sources, which must outlive the chain; false with error set.
    bool init(const ShaderSources& sources, std::string& error);
    void release(); // while the context is current

    /// Binds a scene target of that size (made or remade as needed) and clears it. floatColor:
    /// bright values above 1 are kept (for bloom and tone mapping in the composite pass).
    void beginScene(int width, int height, bool floatColor, int samples, const Color& clear);
    /// Copies the scene into framebuffer `target` (resolving and scaling as needed), for
    /// scenes whose shaders wrote finished colours.
    void present(unsigned target, int targetWidth, int targetHeight);
    /// Runs the composite pass of the effects from the scene into framebuffer `target`.
    void finish(const PostSettings& settings, unsigned target, int targetWidth, int targetHeight);
    /// An 8-bit framebuffer (with depth) of that size to finish into when there is no window
    /// to show (drawing into an offscreen surface's own framebuffer is several times slower).
    unsigned presentTarget(int width, int height);

  private:
    struct Target;
    static std::unique_ptr<Target> makeTarget(int w, int h, unsigned format, bool depth, int samples);
    void makeTargets(int width, int height, bool floatColor, int samples);
    void resolve();
    void fullscreen(Target* into, unsigned texture);

    enum : unsigned { kBloom = 1, kFxaa = 2, kSameSize = 4 };
    ShaderProgram* composite(unsigned bits, const ColorFinish& finish); // built on first use

    ShaderProgram prefilter_, glow_, upscale_;
    std::map<std::string, std::unique_ptr<ShaderProgram>> composites_;
    std::string compositeError_;
    const ShaderSources* sources_ = nullptr;
    unsigned vao_ = 0;
    std::unique_ptr<Target> msaa_, scene_, bright_, glowTarget_, present_;
    int width_ = 0, height_ = 0, samples_ = 0;
    bool float_ = false;
};

} // namespace fw
