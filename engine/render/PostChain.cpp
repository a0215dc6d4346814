#include "engine/render/PostChain.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>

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

// Variants by #define: BLOOM, TONEMAP, GRADE, FXAA.
const char* kComposite = R"(
in vec2 vUv;
uniform sampler2D uScene;
uniform sampler2D uBloomA;
uniform sampler2D uBloomB;
uniform vec2 uSceneTexel;
uniform float uBloomIntensity;
uniform float uExposure;
uniform float uContrast;
uniform float uSaturation;
uniform vec3 uTint;
uniform float uVignette;
uniform float uVignetteSmooth;
uniform vec2 uTargetSize;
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

// Leaves colours below the shoulder as they are and rolls brighter ones off towards white.
vec3 shoulder(vec3 c) {
    const float k = 0.8;
    vec3 over = max(c - k, 0.0);
    return min(c, vec3(k)) + (1.0 - k) * (1.0 - exp(-over / (1.0 - k)));
}

void main() {
#ifdef FXAA
    vec3 c = fxaa(vUv);
#else
    vec3 c = texture(uScene, vUv).rgb;
#endif
#ifdef BLOOM
    c += (texture(uBloomA, vUv).rgb + texture(uBloomB, vUv).rgb) * uBloomIntensity;
#endif
#ifdef GRADE
    c *= uExposure;
#endif
#ifdef TONEMAP
    c = shoulder(c);
#else
    c = clamp(c, 0.0, 1.0);
#endif
#ifdef GRADE
    c = (c - 0.5) * uContrast + 0.5;
    float l = dot(c, vec3(0.2126, 0.7152, 0.0722));
    c = mix(vec3(l), c, uSaturation) * uTint;
    vec2 d = (vUv - 0.5) * vec2(uTargetSize.x / uTargetSize.y, 1.0);
    float r = length(d) / length(vec2(uTargetSize.x / uTargetSize.y, 1.0) * 0.5);
    c *= 1.0 - uVignette * smoothstep(1.0 - uVignetteSmooth, 1.0, r);
#endif
    // A little noise keeps the sky's soft gradient from banding in 8 bits.
    float n = fract(52.9829189 * fract(dot(gl_FragCoord.xy, vec2(0.06711056, 0.00583715))));
    outColor = vec4(clamp(c + (n - 0.5) / 255.0, 0.0, 1.0), 1.0);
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
                           Build{downsample_, "downsample", kDownsample}})
        if (!b.program.build(b.name, kFullscreenVertex, b.fragment)) {
            error = b.program.error();
            return false;
        }
    if (!composite(0)) {
        error = compositeError_;
        return false;
    }
    glGenVertexArrays(1, &vao_);
    return true;
}

ShaderProgram* PostChain::composite(unsigned bits) {
    auto it = composites_.find(bits);
    if (it != composites_.end()) return it->second.get();
    std::string defines;
    if (bits & kBloom) defines += "#define BLOOM\n";
    if (bits & kToneMap) defines += "#define TONEMAP\n";
    if (bits & kGrade) defines += "#define GRADE\n";
    if (bits & kFxaa) defines += "#define FXAA\n";
    auto p = std::make_unique<ShaderProgram>();
    if (!p->build("composite", kFullscreenVertex, kComposite, defines)) {
        compositeError_ = p->error();
        return nullptr;
    }
    ShaderProgram* raw = p.get();
    composites_.emplace(bits, std::move(p));
    return raw;
}

unsigned PostChain::presentTarget(int width, int height) {
    if (!present_ || present_->width != width || present_->height != height) {
        present_.reset();
        present_ = makeTarget(width, height, GL_RGBA8, false, 0);
    }
    return present_ ? present_->fbo : 0;
}

void PostChain::release() {
    msaa_.reset();
    scene_.reset();
    bloomA_.reset();
    bloomTmpA_.reset();
    bloomB_.reset();
    bloomTmpB_.reset();
    if (vao_) glDeleteVertexArrays(1, &vao_);
    vao_ = 0;
    width_ = height_ = 0;
    prefilter_.release();
    blur_.release();
    downsample_.release();
    for (auto& [bits, p] : composites_) p->release();
    composites_.clear();
    present_.reset();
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
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), w, h, 0, GL_RGBA,
                     format == GL_RGBA8 ? GL_UNSIGNED_BYTE : GL_HALF_FLOAT, nullptr);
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

void PostChain::makeTargets(int width, int height, bool hdr, int samples) {
    if (width == width_ && height == height_ && hdr == hdr_ && samples == samples_ && scene_) return;
    width_ = width;
    height_ = height;
    hdr_ = hdr;
    samples_ = samples;
    const unsigned format = hdr ? GL_RGBA16F : GL_RGBA8;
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

void PostChain::beginScene(int width, int height, bool hdr, int samples, const Color& clear) {
    makeTargets(width, height, hdr, samples);
    Target* t = msaa_ ? msaa_.get() : scene_.get();
    glBindFramebuffer(GL_FRAMEBUFFER, t ? t->fbo : 0);
    glViewport(0, 0, width, height);
    glDepthMask(GL_TRUE);
    glClearColor(clear.r, clear.g, clear.b, 1);
    glClearDepth(1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void PostChain::blur(Target& src, Target& tmp, float radius) {
    blur_.use();
    glUniform1i(blur_.uniform("uSource"), 0);
    glBindFramebuffer(GL_FRAMEBUFFER, tmp.fbo);
    glViewport(0, 0, tmp.width, tmp.height);
    glBindTexture(GL_TEXTURE_2D, src.color);
    glUniform2f(blur_.uniform("uStep"), radius / static_cast<float>(src.width), 0);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindFramebuffer(GL_FRAMEBUFFER, src.fbo);
    glViewport(0, 0, src.width, src.height);
    glBindTexture(GL_TEXTURE_2D, tmp.color);
    glUniform2f(blur_.uniform("uStep"), 0, radius / static_cast<float>(src.height));
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

static void pmark(const char* what) {
    static auto last = std::chrono::steady_clock::now();
    if (!std::getenv("FW_PROF")) return;
    glFinish();
    auto now = std::chrono::steady_clock::now();
    std::fprintf(stderr, "  post %s %.2f ms\n", what, std::chrono::duration<double, std::milli>(now - last).count());
    last = now;
}

void PostChain::finish(const PostSettings& s, unsigned target, int targetWidth, int targetHeight) {
    if (!scene_) return;
    pmark("begin");
    if (msaa_) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, msaa_->fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, scene_->fbo);
        glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    pmark("resolve");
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
        glBindFramebuffer(GL_FRAMEBUFFER, bloomA_->fbo);
        glViewport(0, 0, bloomA_->width, bloomA_->height);
        glBindTexture(GL_TEXTURE_2D, scene_->color);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        pmark("prefilter");
        // The blur's reach scales with the picture so that a smaller rendering resolution looks alike.
        const float radius = std::max(0.1f, s.bloomRadius) * 2.0f * static_cast<float>(bloomA_->height) / 180.0f;
        blur(*bloomA_, *bloomTmpA_, radius);
        pmark("blurA");
        downsample_.use();
        glUniform1i(downsample_.uniform("uSource"), 0);
        glUniform2f(downsample_.uniform("uTexel"), 1.0f / static_cast<float>(bloomA_->width),
                    1.0f / static_cast<float>(bloomA_->height));
        glBindFramebuffer(GL_FRAMEBUFFER, bloomB_->fbo);
        glViewport(0, 0, bloomB_->width, bloomB_->height);
        glBindTexture(GL_TEXTURE_2D, bloomA_->color);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        blur(*bloomB_, *bloomTmpB_, radius);
        pmark("blurB");
    }

    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, targetWidth, targetHeight);
    const unsigned bits = (bloom ? kBloom : 0u) | (s.hdr ? kToneMap : 0u) | (s.grading ? kGrade : 0u) | (s.fxaa ? kFxaa : 0u);
    ShaderProgram* c = composite(bits);
    if (!c) c = composite(0);
    if (!c) return;
    c->use();
    glUniform1i(c->uniform("uScene"), 0);
    glUniform1i(c->uniform("uBloomA"), 1);
    glUniform1i(c->uniform("uBloomB"), 2);
    glUniform2f(c->uniform("uSceneTexel"), 1.0f / static_cast<float>(width_), 1.0f / static_cast<float>(height_));
    glUniform1f(c->uniform("uBloomIntensity"), s.bloomIntensity);
    glUniform1f(c->uniform("uExposure"), s.exposure);
    glUniform1f(c->uniform("uContrast"), s.contrast);
    glUniform1f(c->uniform("uSaturation"), s.saturation);
    glUniform3f(c->uniform("uTint"), s.tint.r, s.tint.g, s.tint.b);
    glUniform1f(c->uniform("uVignette"), std::clamp(s.vignette, 0.0f, 1.0f));
    glUniform1f(c->uniform("uVignetteSmooth"), std::clamp(s.vignetteSmoothness, 0.01f, 1.0f));
    glUniform2f(c->uniform("uTargetSize"), static_cast<float>(targetWidth), static_cast<float>(targetHeight));
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, bloom ? bloomA_->color : 0);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, bloom ? bloomB_->color : 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, scene_->color);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    pmark("composite");
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
}

} // namespace fw
