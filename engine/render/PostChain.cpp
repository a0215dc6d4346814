#include "engine/render/PostChain.h"

#include <algorithm>

#include <epoxy/gl.h>

namespace fw {
namespace {

const char* kFullscreenVertex = R"(
out vec2 vUv;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vUv = p * 0.5 + 0.5;
    gl_Position = vec4(p, 0.0, 1.0);
}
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

const char* kDownsample = R"(
in vec2 vUv;
uniform sampler2D uSource;
uniform vec2 uTexel;
out vec4 outColor;
void main() {
    outColor = 0.25 * (texture(uSource, vUv + uTexel * vec2(-0.5, -0.5)) + texture(uSource, vUv + uTexel * vec2(0.5, -0.5)) +
                       texture(uSource, vUv + uTexel * vec2(-0.5, 0.5)) + texture(uSource, vUv + uTexel * vec2(0.5, 0.5)));
}
)";

const char* kCopy = R"(
in vec2 vUv;
uniform sampler2D uSource;
out vec4 outColor;
void main() { outColor = texture(uSource, vUv); }
)";

// Nine-tap Gaussian in five bilinear samples.
const char* kBlur = R"(
in vec2 vUv;
uniform sampler2D uSource;
uniform vec2 uStep;
out vec4 outColor;
void main() {
    vec3 c = texture(uSource, vUv).rgb * 0.2270270270;
    c += texture(uSource, vUv + uStep * 1.3846153846).rgb * 0.3162162162;
    c += texture(uSource, vUv - uStep * 1.3846153846).rgb * 0.3162162162;
    c += texture(uSource, vUv + uStep * 3.2307692308).rgb * 0.0702702703;
    c += texture(uSource, vUv - uStep * 3.2307692308).rgb * 0.0702702703;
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

vec3 fxaa(vec2 uv) {
    vec3 nw = texture(uScene, uv + vec2(-1.0, -1.0) * uSceneTexel).rgb;
    vec3 ne = texture(uScene, uv + vec2(1.0, -1.0) * uSceneTexel).rgb;
    vec3 sw = texture(uScene, uv + vec2(-1.0, 1.0) * uSceneTexel).rgb;
    vec3 se = texture(uScene, uv + vec2(1.0, 1.0) * uSceneTexel).rgb;
    vec3 m = texture(uScene, uv).rgb;
    float lnw = luma(nw), lne = luma(ne), lsw = luma(sw), lse = luma(se), lm = luma(m);
    float lmin = min(lm, min(min(lnw, lne), min(lsw, lse)));
    float lmax = max(lm, max(max(lnw, lne), max(lsw, lse)));
    // Flat areas keep their colour; whole blocks of them skip the rest.
    if (lmax - lmin < max(0.0312, lmax * 0.125)) return m;
    vec2 dir = vec2(-((lnw + lne) - (lsw + lse)), (lnw + lsw) - (lne + lse));
    float reduce = max((lnw + lne + lsw + lse) * 0.03125, 1.0 / 128.0);
    float rcpMin = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
    dir = clamp(dir * rcpMin, vec2(-8.0), vec2(8.0)) * uSceneTexel;
    vec3 a = 0.5 * (texture(uScene, uv + dir * (1.0 / 3.0 - 0.5)).rgb + texture(uScene, uv + dir * (2.0 / 3.0 - 0.5)).rgb);
    vec3 b = a * 0.5 + 0.25 * (texture(uScene, uv - dir * 0.5).rgb + texture(uScene, uv + dir * 0.5).rgb);
    float lb = luma(b);
    return (lb < lmin || lb > lmax) ? a : b;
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

struct PostChain::Target {
    GLuint fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0;
    bool multisampled = false;
    ~Target() {
        if (fbo) glDeleteFramebuffers(1, &fbo);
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
    for (const Build& b : {Build{prefilter_, "bloom prefilter", kPrefilter}, Build{blur_, "blur", kBlur},
                           Build{downsample_, "downsample", kDownsample}, Build{copy_, "copy", kCopy}})
        if (!b.program.build(b.name, kFullscreenVertex, b.fragment)) {
            error = b.program.error();
            return false;
        }
    if (!composite(0, ColorFinish{})) {
        error = compositeError_;
        return false;
    }
    glGenVertexArrays(1, &vao_);
    return true;
}

void PostChain::release() {
    msaa_.reset();
    scene_.reset();
    bloomA_.reset();
    bloomTmpA_.reset();
    bloomB_.reset();
    bloomTmpB_.reset();
    present_.reset();
    if (vao_) glDeleteVertexArrays(1, &vao_);
    vao_ = 0;
    width_ = height_ = 0;
    prefilter_.release();
    blur_.release();
    downsample_.release();
    copy_.release();
    for (auto& [key, p] : composites_) p->release();
    composites_.clear();
}

ShaderProgram* PostChain::composite(unsigned bits, const ColorFinish& finish) {
    std::string defines = finishDefines(finish) + "#define DITHER\n";
    if (bits & kBloom) defines += "#define BLOOM\n";
    if (bits & kFxaa) defines += "#define FXAA\n";
    if (bits & kSameSize) defines += "#define SAME_SIZE\n";
    auto it = composites_.find(defines);
    if (it != composites_.end()) return it->second.get();
    auto p = std::make_unique<ShaderProgram>();
    if (!p->build("composite", kFullscreenVertex, std::string(kFinishGlsl) + kComposite, defines)) {
        compositeError_ = p->error();
        return nullptr;
    }
    ShaderProgram* raw = p.get();
    composites_.emplace(defines, std::move(p));
    return raw;
}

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
        const bool floats = format != GL_RGBA8;
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), w, h, 0, floats ? GL_RGB : GL_RGBA,
                     floats ? GL_HALF_FLOAT : GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t->color, 0);
    }
    if (depth) {
        glGenRenderbuffers(1, &t->depth);
        glBindRenderbuffer(GL_RENDERBUFFER, t->depth);
        if (t->multisampled) glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
        else glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t->depth);
    }
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) return nullptr;
    return t;
}

void PostChain::makeTargets(int width, int height, bool floatColor, int samples) {
    if (width == width_ && height == height_ && floatColor == float_ && samples == samples_ && scene_) return;
    width_ = width;
    height_ = height;
    float_ = floatColor;
    samples_ = samples;
    // Three small floats in 32 bits keep bright values at half the cost of 16-bit floats.
    const unsigned format = floatColor ? GL_R11F_G11F_B10F : GL_RGBA8;
    msaa_.reset();
    if (samples > 1) msaa_ = makeTarget(width, height, format, true, samples);
    // Without multisampling (or when the driver refuses it) the scene draws straight into its texture.
    scene_ = makeTarget(width, height, format, !msaa_, 0);
    const int bw = std::max(1, width / 4), bh = std::max(1, height / 4);
    bloomA_ = makeTarget(bw, bh, format, false, 0);
    bloomTmpA_ = makeTarget(bw, bh, format, false, 0);
    bloomB_ = makeTarget(std::max(1, bw / 2), std::max(1, bh / 2), format, false, 0);
    bloomTmpB_ = makeTarget(std::max(1, bw / 2), std::max(1, bh / 2), format, false, 0);
}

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
    glBindFramebuffer(GL_FRAMEBUFFER, t ? t->fbo : 0);
    glViewport(0, 0, width, height);
    glDepthMask(GL_TRUE);
    glClearColor(clear.r, clear.g, clear.b, 1);
    glClearDepth(1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void PostChain::resolve() {
    if (!msaa_ || !scene_) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msaa_->fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, scene_->fbo);
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

void PostChain::present(unsigned target, int targetWidth, int targetHeight) {
    if (!scene_) return;
    const bool sameSize = targetWidth == width_ && targetHeight == height_;
    if (msaa_ && sameSize) {
        // Resolving straight into the target saves a copy.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, msaa_->fbo);
    } else {
        resolve();
        glBindFramebuffer(GL_READ_FRAMEBUFFER, scene_->fbo);
    }
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, targetWidth, targetHeight, GL_COLOR_BUFFER_BIT,
                      sameSize ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, targetWidth, targetHeight);
}

void PostChain::fullscreen(Target* into, unsigned texture) {
    glBindFramebuffer(GL_FRAMEBUFFER, into->fbo);
    glViewport(0, 0, into->width, into->height);
    glBindTexture(GL_TEXTURE_2D, texture);
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

void PostChain::blur(Target& src, Target& tmp, float radius) {
    blur_.use();
    glUniform1i(blur_.uniform("uSource"), 0);
    glUniform2f(blur_.uniform("uStep"), radius / static_cast<float>(src.width), 0);
    fullscreen(&tmp, src.color);
    glUniform2f(blur_.uniform("uStep"), 0, radius / static_cast<float>(src.height));
    fullscreen(&src, tmp.color);
}

void PostChain::finish(const PostSettings& s, unsigned target, int targetWidth, int targetHeight) {
    if (!scene_) return;
    resolve();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glBindVertexArray(vao_);
    glActiveTexture(GL_TEXTURE0);

    const bool bloom = s.bloom && bloomA_ && bloomTmpA_ && bloomB_ && bloomTmpB_;
    if (bloom) {
        prefilter_.use();
        glUniform1i(prefilter_.uniform("uSource"), 0);
        glUniform2f(prefilter_.uniform("uTexel"), 1.0f / static_cast<float>(width_), 1.0f / static_cast<float>(height_));
        glUniform1f(prefilter_.uniform("uThreshold"), s.bloomThreshold);
        glUniform1f(prefilter_.uniform("uKnee"), s.bloomKnee);
        fullscreen(bloomA_.get(), scene_->color);
        // The blur's reach scales with the picture so that a smaller rendering resolution looks alike.
        const float radius = std::max(0.1f, s.bloomRadius) * 2.0f * static_cast<float>(bloomA_->height) / 180.0f;
        blur(*bloomA_, *bloomTmpA_, radius);
        downsample_.use();
        glUniform1i(downsample_.uniform("uSource"), 0);
        glUniform2f(downsample_.uniform("uTexel"), 1.0f / static_cast<float>(bloomA_->width),
                    1.0f / static_cast<float>(bloomA_->height));
        fullscreen(bloomB_.get(), bloomA_->color);
        blur(*bloomB_, *bloomTmpB_, radius);
        // The wide glow joins the narrow one here, so the composite reads a single texture.
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE);
        copy_.use();
        glUniform1i(copy_.uniform("uSource"), 0);
        fullscreen(bloomA_.get(), bloomB_->color);
        glDisable(GL_BLEND);
    }

    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, targetWidth, targetHeight);
    const bool sameSize = targetWidth == width_ && targetHeight == height_;
    const unsigned bits = (bloom ? kBloom : 0u) | (s.fxaa ? kFxaa : 0u) | (sameSize ? kSameSize : 0u);
    ShaderProgram* c = composite(bits, s.finish);
    if (!c) c = composite(0, ColorFinish{});
    if (c) {
        c->use();
        glUniform1i(c->uniform("uScene"), 0);
        glUniform1i(c->uniform("uBloom"), 1);
        glUniform2f(c->uniform("uSceneTexel"), 1.0f / static_cast<float>(width_), 1.0f / static_cast<float>(height_));
        glUniform1f(c->uniform("uBloomIntensity"), s.bloomIntensity);
        setFinishUniforms(c->id(), s.finish, static_cast<float>(targetWidth), static_cast<float>(targetHeight));
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, bloom ? bloomA_->color : 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, scene_->color);
        glDrawArrays(GL_TRIANGLES, 0, 3);
    }
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
}

} // namespace fw
