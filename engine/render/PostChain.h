#pragma once
// The scene's render target and the screen-space passes after it: multisample resolve,
// bloom, tone mapping, colour grading, vignette and edge smoothing, scaled to the window.
#include <map>
#include <memory>
#include <string>

#include "engine/math/Math.h"
#include "engine/render/ShaderProgram.h"

namespace fw {

/// What the final passes do this frame (from the camera's running effects and the quality).
struct PostSettings {
    bool hdr = false;
    bool bloom = false;
    float bloomThreshold = 0.85f, bloomKnee = 0.5f, bloomIntensity = 0.6f, bloomRadius = 1;
    bool grading = false;
    float exposure = 1, contrast = 1, saturation = 1;
    Color tint{1, 1, 1, 1};
    float vignette = 0, vignetteSmoothness = 0.5f;
    bool fxaa = false;
};

class PostChain {
public:
    PostChain();
    ~PostChain();

    bool init(std::string& error);
    void release();                                           // while the context is current

    /// Binds the scene target of that size (made or remade as needed) and clears it.
    void beginScene(int width, int height, bool hdr, int samples, const Color& clear);
    /// Resolves the scene and draws it through the effects into framebuffer `target` of the
    /// given size.
    void finish(const PostSettings& settings, unsigned target, int targetWidth, int targetHeight);
    /// An 8-bit framebuffer of that size to finish into when there is no window to show
    /// (drawing into an offscreen surface's own framebuffer is several times slower).
    unsigned presentTarget(int width, int height);

private:
    struct Target;
    static std::unique_ptr<Target> makeTarget(int w, int h, unsigned format, bool depth, int samples);
    void makeTargets(int width, int height, bool hdr, int samples);
    void blur(Target& src, Target& tmp, float radius);

    enum : unsigned { kBloom = 1, kToneMap = 2, kGrade = 4, kFxaa = 8 };
    ShaderProgram* composite(unsigned bits);                  // built on first use

    ShaderProgram prefilter_, blur_, downsample_;
    std::map<unsigned, std::unique_ptr<ShaderProgram>> composites_;
    std::string compositeError_;
    unsigned vao_ = 0;
    std::unique_ptr<Target> msaa_, scene_, bloomA_, bloomTmpA_, bloomB_, bloomTmpB_, present_;
    int width_ = 0, height_ = 0, samples_ = 0;
    bool hdr_ = false;
};

} // namespace fw
