#pragma once
// Screen-space drawing for the UI pass: tinted, optionally textured quads and triangles in
// window pixels, origin at the bottom left, blended over the finished 3D picture.
//
// The renderer runs the UI pass (Renderer::setUiPass) once per drawn frame, after the scene and
// its image effects, at the window's full size (not the lowered rendering resolution). Calls are
// drawn in order (painter's order). Consecutive calls with the same texture and clip are
// batched into one draw; a texture or clip change starts a new batch.
//
// Textures: straight alpha, rows top to bottom (see Texture2D.h). A texture coordinate (u, v)
// has u to the right and v upwards, so (0, 0) is the bottom-left texel. Colours multiply the
// texel (a null texture draws the plain colour). Colours are straight alpha too.
//
// Fill modes (as for a progress bar or a round timer), fillAmount in [0, 1]:
//   Simple      the whole rectangle
//   Horizontal  the part from the origin edge: fillOrigin 0 = left, 1 = right
//   Vertical    the part from the origin edge: fillOrigin 0 = bottom, 1 = top
//   Radial360   a pie slice from the centre, starting at the origin direction
//               (0 = bottom, 1 = right, 2 = top, 3 = left), sweeping fillAmount * 360 degrees,
//               clockwise or counter-clockwise as seen on screen
// Texture coordinates follow the filled part, so the picture is cut, not squeezed.
//
// A plain (untextured, unclipped) rectangle over the whole target, a dim, is not drawn as
// triangles: it joins the cover, which the renderer lays over the scene in the pass that already
// writes every pixel (takeCover), or which flush draws first when nobody took it. What was drawn
// before a black dim has its colours darkened alike, which is exactly the dim drawn over it; a
// coloured dim over earlier drawing is drawn as triangles.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/math/Math.h"
#include "engine/render/Texture2D.h"

namespace fw {

/// A rectangle in pixels (or texture coordinates): lower-left corner x, y and size w, h.
struct Rect2D {
    float x = 0, y = 0, w = 0, h = 0;
};

enum class FillMode { Simple, Horizontal, Vertical, Radial360 };

/// A corner of a triangle: a window pixel and a texture coordinate.
struct Vertex2D {
    Vec2 position{0, 0};
    Vec2 uv{0, 0};
};

/// What lies over the whole target, as one "over" of premultiplied colour: a pixel becomes
/// pixel * keep + add.
struct ScreenCover {
    Vec3 add{0, 0, 0};
    float keep = 1;
    bool none() const { return keep == 1 && add == Vec3(0); }
};

class ShaderSources;

class Draw2D {
  public:
    /// One draw call's worth of triangles (exposed so that geometry can be checked without GL).
    struct Batch {
        const Texture2D* texture = nullptr;
        bool clipped = false;
        Rect2D clip;
        std::size_t firstVertex = 0;
        std::size_t vertexCount = 0;
    };
    /// A vertex as sent to the card: position, texture coordinate, straight-alpha colour.
    struct GpuVertex {
        float x, y, u, v, r, g, b, a;
    };

    Draw2D();
    ~Draw2D();
    Draw2D(const Draw2D&) = delete;
    Draw2D& operator=(const Draw2D&) = delete;

    int width() const { return width_; } // the target in pixels
    int height() const { return height_; }

    /// A texture from rgba (w * h * 4 bytes, rows top to bottom, straight alpha); nullptr when
    /// the renderer has no graphics context (headless without pictures) or the size is bad.
    std::shared_ptr<Texture2D> createTexture(const std::uint8_t* rgba, int w, int h, bool smooth = true);
    /// A see-through texture without smaller levels whose parts are filled later (an atlas);
    /// nullptr as for createTexture.
    std::shared_ptr<Texture2D> createAtlasTexture(int w, int h);

    /// The rectangle r, tinted c, showing the whole of tex (nullptr: plain colour), filled as mode says.
    void drawImage(const Rect2D& r, const Color& c, const Texture2D* tex, FillMode mode = FillMode::Simple,
                   float fillAmount = 1, int fillOrigin = 0, bool clockwise = true);
    /// The rectangle r showing the part uv of tex (texture coordinates), tinted c.
    void drawQuad(const Rect2D& r, const Rect2D& uv, const Color& c, const Texture2D* tex);
    /// Triangles (three vertices each) of tex, every texel multiplied by tint.
    void triangles(const Texture2D* tex, std::span<const Vertex2D> vertices, const Color& tint);
    /// Limits the following drawing to a window rectangle; nullptr lifts the limit.
    void setClip(const Rect2D* clip);

    /// Sends everything drawn so far to the card (the renderer calls it after the UI pass),
    /// the cover first unless it was taken.
    void flush();
    /// The dims drawn so far, which the caller now lays over the picture itself.
    ScreenCover takeCover();
    const ScreenCover& cover() const { return cover_; }

    // Renderer internals below.
    /// Starts a pass on a target of w x h pixels; gpu: whether GL calls may be made.
    void begin(int w, int h, bool gpu);
    /// The context drawing goes to, and the shader sources (which must outlive the pass).
    void setContext(std::weak_ptr<const void> context, const ShaderSources& sources) {
        context_ = std::move(context);
        sources_ = &sources;
    }
    void releaseGpu(); // before the context closes
    const std::vector<Batch>& batches() const { return batches_; }
    const std::vector<GpuVertex>& vertices() const { return vertices_; }

  private:
    void push(const Vertex2D& v, const Color& c);
    bool coversTarget(std::span<const Vertex2D> quad) const;
    bool addToCover(const Color& c);
    Batch& batchFor(const Texture2D* tex);
    struct Gpu; // program and buffers, made on first flush
    void draw(Gpu& g);

    int width_ = 0;
    int height_ = 0;
    bool gpu_ = false;
    bool clipped_ = false;
    Rect2D clip_;
    ScreenCover cover_;
    std::vector<GpuVertex> vertices_;
    std::vector<Batch> batches_;
    std::weak_ptr<const void> context_;
    const ShaderSources* sources_ = nullptr;
    std::unique_ptr<Gpu> gpuObjects_;
};

} // namespace fw
