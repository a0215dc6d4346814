/*
 * Renders a scene into off-screen targets and turns it into the finished picture. After init, a
 * frame starts with beginScene, which sizes the targets and binds the one to draw into; once the
 * scene is drawn, either present copies it out as it is or finish adds bloom, edge smoothing and
 * the colour finish. With multisampling the samples are resolved before a shader reads them.
 * presentTarget supplies an optional picture-sized destination for either ending. The GL calls
 * need a current context, and release must run while it still is.
 */
#include "engine/render/PostChain.h"

#include <algorithm>

#include <epoxy/gl.h>

namespace fw {
namespace {

// One oversized triangle made from the vertex number alone, without a vertex buffer. Vertices 0, 1
// and 2 land on (-1, -1), (3, -1) and (-1, 3), so the part inside the viewport is the full picture
// and vUv runs from 0 to 1 across it.
const char* kFullscreenVertex = R"(
out vec2 vUv;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vUv = p * 0.5 + 0.5;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

// The scene scaled to the target in one filtered read per pixel.
const char* kUpscale = R"(
in vec2 vUv;
uniform sampler2D uSource;
out vec4 outColor;
void main() { outColor = vec4(texture(uSource, vUv).rgb, 1.0); }
)";

// Brightness above the threshold, with a soft knee, averaged over a 4 x 4 block of the source.
const char* kPrefilter = R"(
in vec2 vUv;
uniform sampler2D uSource;
uniform vec2 uTexel;
uniform float uThreshold;
uniform float uKnee;
out vec4 outColor;
void main() {
    vec3 c = 0.25 * (texture(uSource, vUv + uTexel * vec2(-1.0, -1.0)).rgb + texture(uSource, vUv + uTexel * vec2(1.0, -1.0)).rgb +
                     texture(uSource, vUv + uTexel * vec2(-1.0, 1.0)).rgb + texture(uSource, vUv + uTexel * vec2(1.0, 1.0)).rgb);
    float br = max(c.r, max(c.g, c.b));
    float knee = max(uKnee * uThreshold, 1e-4);
    float soft = clamp(br - uThreshold + knee, 0.0, 2.0 * knee);
    soft = soft * soft / (4.0 * knee);
    float w = max(soft, br - uThreshold) / max(br, 1e-4);
    outColor = vec4(min(c * w, vec3(16.0)), 1.0);
}
)";

// The glow in one pass: the bright parts at the centre and on three rings of eight bilinear
// points each (every point already blends four texels), a narrow core with a wide faint tail.
// A software rasteriser pays far more for every extra pass, with its switch of target and its
// wait, than for taps on a small picture.
const char* kGlow = R"(
in vec2 vUv;
uniform sampler2D uSource;
uniform vec2 uStep;              // one step of the kernel, in texture coordinates
out vec4 outColor;
const vec2 kAround[8] = vec2[8](vec2(1.0, 0.0), vec2(0.7071, 0.7071), vec2(0.0, 1.0), vec2(-0.7071, 0.7071),
                                vec2(-1.0, 0.0), vec2(-0.7071, -0.7071), vec2(0.0, -1.0), vec2(0.7071, -0.7071));
vec3 ring(float radius) {
    vec3 sum = vec3(0.0);
    for (int i = 0; i < 8; ++i) sum += texture(uSource, vUv + uStep * kAround[i] * radius).rgb;
    return sum;
}
void main() {
    vec3 c = texture(uSource, vUv).rgb * 0.32 + ring(1.5) * 0.09 + ring(3.5) * 0.065 + ring(6.5) * 0.045;
    outColor = vec4(c, 1.0);
}
)";

// Variants by #define: BLOOM, FXAA, SAME_SIZE (the scene is read texel for pixel), and the
// finish's TONEMAP and GRADE.
const char* kComposite = R"(
in vec2 vUv;
uniform sampler2D uScene;
uniform sampler2D uBloom;
uniform vec2 uSceneTexel;
uniform float uBloomIntensity;
out vec4 outColor;

#ifdef FXAA
float luma(vec3 c) { return dot(min(c, vec3(1.0)), vec3(0.299, 0.587, 0.114)); }

// Edges are found from the diagonal neighbours of the nearest scene texel, read unfiltered (a
// quarter of the cost of a filtered read in software), and smoothed by filtered reads along
// the edge: four, or the inner two where the four would cross into another shade.
vec3 fxaa(vec2 uv) {
    ivec2 p = clamp(ivec2(uv / uSceneTexel), ivec2(1), textureSize(uScene, 0) - 2);
    float lnw = luma(texelFetch(uScene, p + ivec2(-1, -1), 0).rgb);
    float lne = luma(texelFetch(uScene, p + ivec2(1, -1), 0).rgb);
    float lsw = luma(texelFetch(uScene, p + ivec2(-1, 1), 0).rgb);
    float lse = luma(texelFetch(uScene, p + ivec2(1, 1), 0).rgb);
    vec3 m = texture(uScene, uv).rgb;
    float lmin = min(min(lnw, lne), min(lsw, lse));
    float lmax = max(max(lnw, lne), max(lsw, lse));
    if (lmax - lmin < max(0.0312, lmax * 0.125)) return m;   // flat: as it is
    vec2 dir = vec2(-((lnw + lne) - (lsw + lse)), (lnw + lsw) - (lne + lse));
    float reduce = max((lnw + lne + lsw + lse) * 0.03125, 1.0 / 128.0);
    float rcpMin = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
    dir = clamp(dir * rcpMin, vec2(-8.0), vec2(8.0)) * uSceneTexel;
    vec3 a = 0.5 * (texture(uScene, uv + dir * (1.0 / 3.0 - 0.5)).rgb + texture(uScene, uv + dir * (2.0 / 3.0 - 0.5)).rgb);
    vec3 b = a * 0.5 + 0.25 * (texture(uScene, uv - dir * 0.5).rgb + texture(uScene, uv + dir * 0.5).rgb);
    float lb = luma(b);
    return (lb < min(lmin, luma(m)) || lb > max(lmax, luma(m))) ? a : b;
}
#endif

void main() {
#if defined(FXAA)
    vec3 c = fxaa(vUv);
#elif defined(SAME_SIZE)
    vec3 c = texelFetch(uScene, ivec2(gl_FragCoord.xy), 0).rgb;
#else
    vec3 c = texture(uScene, vUv).rgb;
#endif
#ifdef BLOOM
    c += texture(uBloom, vUv).rgb * uBloomIntensity;
#endif
    outColor = vec4(finishColor(c, vUv), 1.0);
}
)";

} // namespace

// Owns one framebuffer and its attachments. A zero name means "not made", so a partly built target
// can be destroyed as well.
struct PostChain::Target {
    GLuint fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0;
    bool multisampled = false;
    ~Target() {
        if (fbo) glDeleteFramebuffers(1, &fbo);
        // The colour name is a renderbuffer or a texture depending on this flag, and each kind has
        // its own delete call.
        if (multisampled) {
            if (color) glDeleteRenderbuffers(1, &color);
        } else if (color) {
            glDeleteTextures(1, &color);
        }
        if (depth) glDeleteRenderbuffers(1, &depth);
    }
};

PostChain::PostChain() = default;

PostChain::~PostChain() = default;

bool PostChain::init(std::string& error) {
    struct Build {
        ShaderProgram& program;
        const char* name;
        const char* fragment;
    };
    for (const Build& b : {Build{prefilter_, "bloom prefilter", kPrefilter}, Build{glow_, "glow", kGlow},
                           Build{upscale_, "upscale", kUpscale}})
        if (!b.program.build(b.name, kFullscreenVertex, b.fragment)) {
            error = b.program.error();
            return false;
        }
    // The plain variant is compiled now because finish falls back to it when another variant fails
    // to build.
    if (!composite(0, ColorFinish{})) {
        error = compositeError_;
        return false;
    }
    // The vertex array holds no attributes, but a core profile refuses to draw without one bound.
    glGenVertexArrays(1, &vao_);
    return true;
}

void PostChain::release() {
    msaa_.reset();
    scene_.reset();
    bright_.reset();
    glowTarget_.reset();
    present_.reset();
    if (vao_) glDeleteVertexArrays(1, &vao_);
    vao_ = 0;
    // Zero sizes match no real request, so the next makeTargets builds everything anew.
    width_ = height_ = 0;
    prefilter_.release();
    glow_.release();
    upscale_.release();
    for (auto& [key, p] : composites_) p->release();
    composites_.clear();
}

ShaderProgram* PostChain::composite(unsigned bits, const ColorFinish& finish) {
    // The text of the defines is also the cache key: settings that give the same text share one
    // program, and a new combination is compiled at its first use.
    std::string defines = finishDefines(finish) + "#define DITHER\n";
    if (bits & kBloom) defines += "#define BLOOM\n";
    if (bits & kFxaa) defines += "#define FXAA\n";
    if (bits & kSameSize) defines += "#define SAME_SIZE\n";
    auto it = composites_.find(defines);
    if (it != composites_.end()) return it->second.get();
    auto p = std::make_unique<ShaderProgram>();
    // The finish code goes in front because the composite's main calls finishColor, and GLSL needs
    // a function declared before its use.
    if (!p->build("composite", kFullscreenVertex, std::string(kFinishGlsl) + kComposite, defines)) {
        compositeError_ = p->error();
        return nullptr;
    }
    // The map owns the program through a pointer, so this address stays valid as more variants are
    // added, until release.
    ShaderProgram* raw = p.get();
    composites_.emplace(defines, std::move(p));
    return raw;
}

// Returns nullptr when the driver rejects the combination, and the half-made target then frees
// itself. The new framebuffer stays bound, so callers bind their own destination afterwards. With
// more than one sample the colour is a renderbuffer, which shaders can't sample; it has to be
// blitted first.
std::unique_ptr<PostChain::Target> PostChain::makeTarget(int w, int h, unsigned format, bool depth, int samples) {
    auto t = std::make_unique<PostChain::Target>();
    t->width = w;
    t->height = h;
    t->multisampled = samples > 1;
    glGenFramebuffers(1, &t->fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t->fbo);
    if (t->multisampled) {
        glGenRenderbuffers(1, &t->color);
        glBindRenderbuffer(GL_RENDERBUFFER, t->color);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t->color);
    } else {
        glGenTextures(1, &t->color);
        glBindTexture(GL_TEXTURE_2D, t->color);
        // No pixels are uploaded, but the format and type must still be a pair that GL accepts for
        // the internal format. The float format has no alpha, hence GL_RGB.
        const bool floats = format != GL_RGBA8;
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), w, h, 0, floats ? GL_RGB : GL_RGBA,
                     floats ? GL_HALF_FLOAT : GL_UNSIGNED_BYTE, nullptr);
        // The default minifying filter expects mipmaps, and without them the texture would be
        // incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // The glow and edge filters read past the border; clamping repeats the edge there instead
        // of bringing in the opposite side.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t->color, 0);
    }
    if (depth) {
        glGenRenderbuffers(1, &t->depth);
        glBindRenderbuffer(GL_RENDERBUFFER, t->depth);
        // Attachments of one framebuffer must agree on the sample count, so depth follows colour.
        if (t->multisampled) glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
        else glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t->depth);
    }
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) return nullptr;
    return t;
}

void PostChain::makeTargets(int width, int height, bool floatColor, int samples) {
    // Only scene_ is tested, not msaa_: when the driver has refused multisampling, it isn't asked
    // again each frame.
    if (width == width_ && height == height_ && floatColor == float_ && samples == samples_ && scene_) return;
    width_ = width;
    height_ = height;
    float_ = floatColor;
    samples_ = samples;
    // Three small floats in 32 bits keep bright values at half the cost of 16-bit floats.
    const unsigned format = floatColor ? GL_R11F_G11F_B10F : GL_RGBA8;
    // A null msaa_ tells the other methods that there is nothing to resolve, so it must be cleared
    // when the sample count drops.
    msaa_.reset();
    if (samples > 1) msaa_ = makeTarget(width, height, format, true, samples);
    // Without multisampling (or when the driver refuses it) the scene draws straight into its texture.
    scene_ = makeTarget(width, height, format, !msaa_, 0);
    // Bloom works at a quarter of each side. A width of 3 would divide to 0, which makes an
    // incomplete framebuffer, hence the minimum of 1.
    const int bw = std::max(1, width / 4), bh = std::max(1, height / 4);
    bright_ = makeTarget(bw, bh, format, false, 0);
    glowTarget_ = makeTarget(bw, bh, format, false, 0);
}

// Keeps one target and remakes it when the size changes, so a framebuffer name returned earlier is
// good only until then. On failure the result is 0, the default framebuffer.
unsigned PostChain::presentTarget(int width, int height) {
    if (!present_ || present_->width != width || present_->height != height) {
        present_.reset();
        present_ = makeTarget(width, height, GL_RGBA8, true, 0);   // with depth: scenes may draw straight in
    }
    return present_ ? present_->fbo : 0;
}

void PostChain::beginScene(int width, int height, bool floatColor, int samples, const Color& clear) {
    makeTargets(width, height, floatColor, samples);
    Target* t = msaa_ ? msaa_.get() : scene_.get();
    // With no target at all the scene goes to the default framebuffer, and present and finish then
    // return without drawing.
    glBindFramebuffer(GL_FRAMEBUFFER, t ? t->fbo : 0);
    glViewport(0, 0, width, height);
    // glClear obeys the depth mask: with writes off, last frame's depth would survive.
    glDepthMask(GL_TRUE);
    glClearColor(clear.r, clear.g, clear.b, 1);
    glClearDepth(1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void PostChain::resolve() {
    if (!msaa_ || !scene_) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msaa_->fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, scene_->fbo);
    // A multisampled blit can't scale, so both rectangles are the scene's size.
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

void PostChain::present(unsigned target, int targetWidth, int targetHeight) {
    if (!scene_) return;
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, targetWidth, targetHeight);
    if (msaa_) {
        // Resolving straight into a target of the same size saves a copy.
        const bool sameSize = targetWidth == width_ && targetHeight == height_;
        // For a 960 x 540 scene shown at 1920 x 1080, the samples are first averaged into scene_,
        // and the second blit then stretches that texture with filtering.
        if (!sameSize) resolve();
        glBindFramebuffer(GL_READ_FRAMEBUFFER, sameSize ? msaa_->fbo : scene_->fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
        glBlitFramebuffer(0, 0, width_, height_, 0, 0, targetWidth, targetHeight, GL_COLOR_BUFFER_BIT,
                          sameSize ? GL_NEAREST : GL_LINEAR);
        // The blit needed separate read and draw bindings; this sets both to the target for
        // whatever follows.
        glBindFramebuffer(GL_FRAMEBUFFER, target);
        return;
    }
    // A draw of our own rather than a blit: the driver's blit saves and restores its whole state
    // and builds its shaders on first use, which a software driver pays for on the main thread.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glBindVertexArray(vao_);
    upscale_.use();
    glUniform1i(upscale_.uniform("uSource"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, scene_->color);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    // Depth writes are turned back on for later drawing, whereas depth test, culling and blending
    // stay off; the next pass sets what it needs.
    glDepthMask(GL_TRUE);
}

// Draws the big triangle over a whole target. The caller has already chosen the program, bound
// vao_ and made texture unit 0 active. The texture must not be the target's own colour, since
// reading what is being written is undefined.
void PostChain::fullscreen(Target* into, unsigned texture) {
    glBindFramebuffer(GL_FRAMEBUFFER, into->fbo);
    glViewport(0, 0, into->width, into->height);
    glBindTexture(GL_TEXTURE_2D, texture);
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

void PostChain::finish(const PostSettings& s, unsigned target, int targetWidth, int targetHeight) {
    if (!scene_) return;
    // The passes below sample scene_'s texture, which holds nothing of a multisampled scene until
    // this runs.
    resolve();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glBindVertexArray(vao_);
    glActiveTexture(GL_TEXTURE0);

    // If either small target couldn't be made, the picture is finished without bloom.
    const bool bloom = s.bloom && bright_ && glowTarget_;
    if (bloom) {
        prefilter_.use();
        glUniform1i(prefilter_.uniform("uSource"), 0);
        // Offsets are in scene texels: when the sides divide by four, the four filtered reads fall
        // on texel corners and together cover the 4 x 4 block exactly.
        glUniform2f(prefilter_.uniform("uTexel"), 1.0f / static_cast<float>(width_), 1.0f / static_cast<float>(height_));
        // With threshold 1 and knee 0.5, brightness 0.5 contributes nothing, brightness 1 keeps an
        // eighth of its colour and brightness 2 keeps half.
        glUniform1f(prefilter_.uniform("uThreshold"), s.bloomThreshold);
        glUniform1f(prefilter_.uniform("uKnee"), s.bloomKnee);
        fullscreen(bright_.get(), scene_->color);
        // The glow's reach scales with the picture so that a smaller rendering resolution looks
        // alike: at radius 1 its core reaches about a fiftieth of the picture's height.
        const float step = std::max(0.1f, s.bloomRadius) * 2.0f * static_cast<float>(bright_->height) / 180.0f;
        // The kernel's weights add up to 0.32 + 8 * 0.2 = 1.92, so an evenly bright area comes out
        // almost twice as bright before the intensity is applied.
        glow_.use();
        glUniform1i(glow_.uniform("uSource"), 0);
        // Dividing by each side separately turns texels into texture coordinates and keeps the
        // rings round in a wide picture.
        glUniform2f(glow_.uniform("uStep"), step / static_cast<float>(bright_->width), step / static_cast<float>(bright_->height));
        fullscreen(glowTarget_.get(), bright_->color);
    }

    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, targetWidth, targetHeight);
    // Reading the scene by pixel position is right only when each output pixel has its own scene
    // texel; otherwise a filtered read scales it.
    const bool sameSize = targetWidth == width_ && targetHeight == height_;
    const unsigned bits = (bloom ? kBloom : 0u) | (s.fxaa ? kFxaa : 0u) | (sameSize ? kSameSize : 0u);
    ShaderProgram* c = composite(bits, s.finish);
    // A variant that fails to build costs its effects, not the picture: the plain one is drawn
    // instead.
    if (!c) c = composite(0, ColorFinish{});
    if (c) {
        c->use();
        glUniform1i(c->uniform("uScene"), 0);
        glUniform1i(c->uniform("uBloom"), 1);
        glUniform2f(c->uniform("uSceneTexel"), 1.0f / static_cast<float>(width_), 1.0f / static_cast<float>(height_));
        glUniform1f(c->uniform("uBloomIntensity"), s.bloomIntensity);
        setFinishUniforms(c->id(), s.finish, static_cast<float>(targetWidth), static_cast<float>(targetHeight));
        // Unit 1 is filled first so that unit 0 is active again at the end, as the next bind of
        // the scene texture expects.
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, bloom ? glowTarget_->color : 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, scene_->color);
        glDrawArrays(GL_TRIANGLES, 0, 3);
    }
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
}

} // namespace fw
