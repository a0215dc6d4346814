/*
 * Collects tinted triangles on the CPU and sends them to OpenGL in one go. A pass runs begin, then
 * drawing calls, then flush. The drawing calls end in triangles, which either folds a full-target
 * plain rectangle into the cover or appends vertices to the current batch. The vertex list and the
 * batch list belong together: a batch is a range of consecutive vertices with one texture and
 * clip. Without a usable context the lists still fill, and flush empties them without drawing.
 */
#include "engine/render/Draw2D.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <utility>

#include <epoxy/gl.h>

#include "engine/render/detail/ShaderProgram.h"
#include "engine/render/detail/ShaderSources.h"

namespace fw {
namespace {

// A point of the unit square [-1, 1]^2 seen from its centre at the given angle (radians).
Vec2 squareEdge(float angle) {
    // Dividing by the larger component pushes the point of the unit circle out to the square: 45
    // degrees gives (0.707, 0.707) / 0.707 = (1, 1). Sine and cosine are not zero together, so m
    // stays above zero.
    Vec2 d(std::cos(angle), std::sin(angle));
    float m = std::max(std::abs(d.x), std::abs(d.y));
    return d / m;
}

} // namespace

// The vertex array and buffer are bare GL names which this struct does not delete itself;
// releaseGpu does that while the context lives. capacity is the buffer's allocated size in bytes,
// not the part in use.
struct Draw2D::Gpu {
    ShaderProgram program;
    GLuint vao = 0, vbo = 0;
    GLint viewport = -1, texture = -1, useTexture = -1;
    std::size_t capacity = 0;
};

// Constructor and destructor are defined here, after Gpu, because a unique_ptr can only destroy a
// complete type.
Draw2D::Draw2D() = default;

Draw2D::~Draw2D() = default;

std::shared_ptr<Texture2D> Draw2D::createTexture(const std::uint8_t* rgba, int w, int h, bool smooth) {
    if (context_.expired() || !rgba || w <= 0 || h <= 0) return nullptr;
    return std::make_shared<Texture2D>(rgba, w, h, smooth, context_);
}

std::shared_ptr<Texture2D> Draw2D::createAtlasTexture(int w, int h) {
    if (context_.expired() || w <= 0 || h <= 0) return nullptr;
    return std::make_shared<Texture2D>(w, h, context_);
}

// Returns the batch that the next vertices belong to. Only the last batch may be extended: joining
// an earlier one would break both the painter's order and the consecutive vertex range. The clip
// rectangles are compared only when clipping is on, since clip_ keeps its old value after clipping
// is lifted.
Draw2D::Batch& Draw2D::batchFor(const Texture2D* tex) {
    if (batches_.empty()) {
        batches_.push_back({tex, clipped_, clip_, vertices_.size(), 0});
        return batches_.back();
    }
    Batch& last = batches_.back();
    const bool sameClip =
        last.clipped == clipped_ && (!clipped_ || (last.clip.x == clip_.x && last.clip.y == clip_.y &&
                                                   last.clip.w == clip_.w && last.clip.h == clip_.h));
    if (last.texture == tex && sameClip) return last;
    batches_.push_back({tex, clipped_, clip_, vertices_.size(), 0});
    return batches_.back();
}

// Needs a preceding batchFor, because it counts the vertex in the last batch.
void Draw2D::push(const Vertex2D& v, const Color& c) {
    vertices_.push_back({v.position.x, v.position.y, v.uv.x, v.uv.y, c.r, c.g, c.b, c.a});
    batches_.back().vertexCount++;
}

// Tells whether six vertices are two triangles that fill a box reaching over the whole target.
// Three tests follow: the box's extent, vertices only on its corners, and triangles that
// complement each other.
bool Draw2D::coversTarget(std::span<const Vertex2D> quad) const {
    if (quad.size() != 6) return false;
    float x0 = quad[0].position.x, x1 = x0, y0 = quad[0].position.y, y1 = y0;
    for (const Vertex2D& v : quad) {
        x0 = std::min(x0, v.position.x);
        x1 = std::max(x1, v.position.x);
        y0 = std::min(y0, v.position.y);
        y1 = std::max(y1, v.position.y);
    }
    if (x0 > 0 || y0 > 0 || x1 < static_cast<float>(width_) || y1 < static_cast<float>(height_)) return false;
    // Two triangles of the box's corners fill it when each leaves out a corner the other keeps,
    // and those two corners lie on a diagonal.
    auto corner = [&](const Vertex2D& v) {
        // Exact comparison works because the limits were copied from these same positions. The
        // corner code is bit 0 for right and bit 1 for top, so 0 is bottom left and 3 is top
        // right; -1 means not a corner.
        const bool right = v.position.x == x1, top = v.position.y == y1;
        if ((!right && v.position.x != x0) || (!top && v.position.y != y0)) return -1;
        return (right ? 1 : 0) | (top ? 2 : 0);
    };
    int leftOut[2];
    for (int t = 0; t < 2; ++t) {
        int seen = 0;
        for (int i = 0; i < 3; ++i) {
            const int c = corner(quad[static_cast<std::size_t>(t * 3 + i)]);
            // A repeated corner makes a triangle without area. Past this check three different
            // bits are set, so exactly one of the four is missing.
            if (c < 0 || (seen & (1 << c))) return false;
            seen |= 1 << c;
        }
        leftOut[t] = std::countr_zero(static_cast<unsigned>(~seen & 15));
    }
    // Diagonal corners differ in both bits. The quad from drawQuad has corners 0, 1, 3 and 0, 3,
    // 2, which leave out 2 and 1, and 2 ^ 1 = 3.
    return (leftOut[0] ^ leftOut[1]) == 3;
}

// Folds a full-target colour into the cover; false means that the caller must draw it as
// triangles. The cover lies beneath the collected vertices, so a coloured layer can join only
// while there are none.
bool Draw2D::addToCover(const Color& c) {
    const float a = std::clamp(c.a, 0.0f, 1.0f);
    const Vec3 rgb(std::clamp(c.r, 0.0f, 1.0f), std::clamp(c.g, 0.0f, 1.0f), std::clamp(c.b, 0.0f, 1.0f));
    if (rgb != Vec3(0) && !vertices_.empty()) return false;
    // Over what was drawn before, a black dim is the same as darkening its colours.
    for (GpuVertex& v : vertices_) {
        // Only the colours shrink; alpha stays, as it still decides how much of the picture below
        // shows through.
        v.r *= 1 - a;
        v.g *= 1 - a;
        v.b *= 1 - a;
    }
    // The new layer goes over the older ones, so their share shrinks first. White at 0.5 gives add
    // 0.5 and keep 0.5; black at 0.5 on top makes both 0.25.
    cover_.add = cover_.add * (1 - a) + rgb * a;
    cover_.keep *= 1 - a;
    return true;
}

ScreenCover Draw2D::takeCover() {
    // Resetting the cover as it is handed out keeps flush from laying it down a second time.
    return std::exchange(cover_, ScreenCover{});
}

void Draw2D::triangles(const Texture2D* tex, std::span<const Vertex2D> vertices, const Color& tint) {
    // Leftover vertices that make no whole triangle are dropped: 7 become 6.
    const std::size_t n = vertices.size() / 3 * 3;
    if (n == 0) return;
    if (!tex && !clipped_ && coversTarget(vertices) && addToCover(tint)) return;
    // The batch must exist before push, and must note its first vertex before the list grows.
    batchFor(tex);
    for (std::size_t i = 0; i < n; ++i)
        push(vertices[i], tint);
}

void Draw2D::drawQuad(const Rect2D& r, const Rect2D& uv, const Color& c, const Texture2D* tex) {
    if (r.w == 0 || r.h == 0) return;
    // Both triangles share the diagonal from (x, y) to the opposite corner. coversTarget
    // recognises this layout when the rectangle spans the target.
    const std::array<Vertex2D, 6> q{{
        {{r.x, r.y}, {uv.x, uv.y}},
        {{r.x + r.w, r.y}, {uv.x + uv.w, uv.y}},
        {{r.x + r.w, r.y + r.h}, {uv.x + uv.w, uv.y + uv.h}},
        {{r.x, r.y}, {uv.x, uv.y}},
        {{r.x + r.w, r.y + r.h}, {uv.x + uv.w, uv.y + uv.h}},
        {{r.x, r.y + r.h}, {uv.x, uv.y + uv.h}},
    }};
    triangles(tex, q, c);
}

void Draw2D::drawImage(const Rect2D& r, const Color& c, const Texture2D* tex, FillMode mode, float fillAmount,
                       int fillOrigin, bool clockwise) {
    const float f = std::clamp(fillAmount, 0.0f, 1.0f);
    switch (mode) {
    case FillMode::Simple:
        drawQuad(r, {0, 0, 1, 1}, c, tex);
        return;
    case FillMode::Horizontal:
        if (f <= 0) return;
        // The far edge stays fixed and the coordinates are cut alike: f = 0.25 on a width of 100
        // starts at x + 75, is 25 wide and shows u from 0.75 to 1. An origin other than 1 counts
        // as 0.
        if (fillOrigin == 1)
            drawQuad({r.x + r.w * (1 - f), r.y, r.w * f, r.h}, {1 - f, 0, f, 1}, c, tex);
        else
            drawQuad({r.x, r.y, r.w * f, r.h}, {0, 0, f, 1}, c, tex);
        return;
    case FillMode::Vertical:
        if (f <= 0) return;
        if (fillOrigin == 1)
            drawQuad({r.x, r.y + r.h * (1 - f), r.w, r.h * f}, {0, 1 - f, 1, f}, c, tex);
        else
            drawQuad({r.x, r.y, r.w, r.h * f}, {0, 0, 1, f}, c, tex);
        return;
    case FillMode::Radial360: {
        if (f <= 0) return;
        // A full circle is the plain rectangle, which takes two triangles and can still join the
        // cover.
        if (f >= 1) {
            drawQuad(r, {0, 0, 1, 1}, c, tex);
            return;
        }
        // A fan from the centre along the rectangle's edge, with a vertex at every corner it
        // passes so that the straight edges between corners stay exact.
        static constexpr float kOrigin[4] = {-kPi / 2, 0, kPi / 2, kPi}; // bottom, right, top, left
        const float start = kOrigin[std::clamp(fillOrigin, 0, 3)];
        // Angles grow counter-clockwise with y upwards, so a clockwise sweep is negative.
        const float sweep = f * 2 * kPi * (clockwise ? -1.0f : 1.0f);
        std::vector<float> angles{start};
        // The range of k spans more than a full turn either way from each origin, so no corner is
        // missed. From the bottom, clockwise, with f = 0.5, start is -90 degrees and sweep -180:
        // the corners at -135 and -225 lie at t = 0.25 and 0.75, which gives three triangles.
        for (int k = -8; k <= 8; ++k) {
            const float corner = kPi / 4 + static_cast<float>(k) * kPi / 2;
            const float t = (corner - start) / sweep; // where along the sweep it lies
            // Corners practically on the start or end are left out, since they would add slivers
            // without area.
            if (t > 1e-5f && t < 1 - 1e-5f) angles.push_back(corner);
        }
        // Sorting by position along the sweep works in both directions; a clockwise sweep meets
        // the larger angles first. The start stays in front.
        std::sort(angles.begin() + 1, angles.end(),
                  [&](float a, float b) { return (a - start) / sweep < (b - start) / sweep; });
        angles.push_back(start + sweep);
        auto at = [&](float angle) {
            const Vec2 s = squareEdge(angle);
            const Vec2 uv = (s + 1.0f) * 0.5f;
            return Vertex2D{{r.x + uv.x * r.w, r.y + uv.y * r.h}, uv};
        };
        const Vertex2D centre{{r.x + r.w / 2, r.y + r.h / 2}, {0.5f, 0.5f}};
        std::vector<Vertex2D> fan;
        for (std::size_t i = 0; i + 1 < angles.size(); ++i) {
            fan.push_back(centre);
            fan.push_back(at(angles[i]));
            fan.push_back(at(angles[i + 1]));
        }
        triangles(tex, fan, c);
        return;
    }
    }
}

// Affects later batches only, because each batch holds its own copy of the clip.
void Draw2D::setClip(const Rect2D* clip) {
    clipped_ = clip != nullptr;
    if (clip) clip_ = *clip;
}

void Draw2D::begin(int w, int h, bool gpu) {
    width_ = w;
    height_ = h;
    // GL is used only if the caller allows it, the context is alive and setContext has supplied
    // the shader sources.
    gpu_ = gpu && !context_.expired() && sources_;
    clipped_ = false;
    cover_ = {};
    vertices_.clear();
    batches_.clear();
}

void Draw2D::flush() {
    if (!cover_.none()) {
        // Nobody laid the cover over the picture: it goes first, as the quad it stands for.
        const ScreenCover cover = takeCover();
        // Blending multiplies by alpha, so the premultiplied add is divided by it first. With add
        // 0.25 and keep 0.25, alpha is 0.75 and the colour 1/3, and 1/3 * 0.75 is 0.25 again.
        const float alpha = 1 - cover.keep;
        const Vec3 straight = alpha > 0 ? cover.add / alpha : Vec3(0);
        const auto w = static_cast<float>(width_), h = static_cast<float>(height_);
        const std::array<GpuVertex, 6> quad{{{0, 0, 0, 0, straight.x, straight.y, straight.z, alpha},
                                             {w, 0, 1, 0, straight.x, straight.y, straight.z, alpha},
                                             {w, h, 1, 1, straight.x, straight.y, straight.z, alpha},
                                             {0, 0, 0, 0, straight.x, straight.y, straight.z, alpha},
                                             {w, h, 1, 1, straight.x, straight.y, straight.z, alpha},
                                             {0, h, 0, 1, straight.x, straight.y, straight.z, alpha}}};
        vertices_.insert(vertices_.begin(), quad.begin(), quad.end());
        // The quad moves the older vertices back by six, so their batches must start six later.
        for (Batch& b : batches_)
            b.firstVertex += quad.size();
        batches_.insert(batches_.begin(), Batch{nullptr, false, {}, 0, quad.size()});
    }
    if (gpu_ && !vertices_.empty()) {
        // The objects are stored even when the program fails to build, so that the build is not
        // repeated at each flush; valid() then skips the drawing.
        if (!gpuObjects_) {
            auto g = std::make_unique<Gpu>();
            if (g->program.build("2D", sources_->get("draw2d.vert"), sources_->get("draw2d.frag"))) {
                glGenVertexArrays(1, &g->vao);
                glGenBuffers(1, &g->vbo);
                glBindVertexArray(g->vao);
                glBindBuffer(GL_ARRAY_BUFFER, g->vbo);
                // Attributes 0, 1 and 2 read floats 0-1, 2-3 and 4-7 of a GpuVertex. A change to
                // that struct's order must be repeated here and in the shader's inputs.
                const auto stride = static_cast<GLsizei>(sizeof(GpuVertex));
                glEnableVertexAttribArray(0);
                glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
                glEnableVertexAttribArray(1);
                glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                                      reinterpret_cast<void*>(2 * sizeof(float)));
                glEnableVertexAttribArray(2);
                glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                                      reinterpret_cast<void*>(4 * sizeof(float)));
                g->viewport = g->program.uniform("uViewport");
                g->texture = g->program.uniform("uTexture");
                g->useTexture = g->program.uniform("uUseTexture");
            }
            gpuObjects_ = std::move(g);
        }
        Gpu& g = *gpuObjects_;
        if (g.program.valid()) draw(g);
    }
    vertices_.clear();
    batches_.clear();
}

// Uploads the vertices once, then issues a draw call per batch in list order. Batches hold bare
// texture pointers, so a texture must outlive the flush that draws it.
void Draw2D::draw(Gpu& g) {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Straight alpha over the picture; the destination's alpha is kept opaque.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    glViewport(0, 0, width_, height_);
    g.program.use();
    glUniform2f(g.viewport, static_cast<float>(width_), static_cast<float>(height_));
    glUniform1i(g.texture, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    const std::size_t bytes = vertices_.size() * sizeof(GpuVertex);
    // Growing to at least double keeps reallocations rare: with 1000 bytes allocated and 1200
    // needed, the buffer becomes 2000.
    if (bytes > g.capacity) {
        g.capacity = std::max(bytes, g.capacity * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.capacity), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices_.data());
    for (const Batch& b : batches_) {
        if (b.vertexCount == 0) continue;
        const unsigned name = b.texture ? b.texture->glName() : 0;
        // The name 0 stands for no texture and switches the shader to the plain colour.
        glUniform1i(g.useTexture, name ? 1 : 0);
        glBindTexture(GL_TEXTURE_2D, name);
        if (b.clipped) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(static_cast<GLint>(std::floor(b.clip.x)), static_cast<GLint>(std::floor(b.clip.y)),
                      static_cast<GLsizei>(std::max(0.0f, std::ceil(b.clip.w))),
                      static_cast<GLsizei>(std::max(0.0f, std::ceil(b.clip.h))));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.firstVertex), static_cast<GLsizei>(b.vertexCount));
    }
    // A scissor left on would also cut later clears and draws outside this pass.
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
}

void Draw2D::releaseGpu() {
    // GL names die with their context, so they are deleted only while it lives. The CPU side is
    // dropped either way, and clearing gpu_ keeps flush away from GL until the next begin.
    if (gpuObjects_ && !context_.expired()) {
        if (gpuObjects_->vbo) glDeleteBuffers(1, &gpuObjects_->vbo);
        if (gpuObjects_->vao) glDeleteVertexArrays(1, &gpuObjects_->vao);
        gpuObjects_->program.release();
    }
    gpuObjects_.reset();
    gpu_ = false;
}

} // namespace fw
