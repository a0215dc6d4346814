/*
 * Owns the offscreen targets and fullscreen passes that turn a drawn scene into the final picture.
 * After init(), a frame starts with beginScene(), which binds and clears the scene target; once
 * the scene is drawn, present() copies a multisampled one out plainly, or finish() resolves it,
 * adds bloom at quarter size and runs the upscale or composite pass. Targets are kept between
 * frames and remade when size, format or sample count changes. Shader programs are built on first
 * use and cached. All of it needs the GL context current, release() included.
 */
#include "engine/render/detail/PostChain.h"

#include <algorithm>

#include <epoxy/gl.h>

#include "engine/render/detail/ShaderSources.h"

namespace fw {

// A framebuffer with its attachments, freed together. The colour is a renderbuffer when
// multisampled and a texture otherwise, and the flag tells the destructor which kind of name it
// holds.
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

// Picks the colour format and the range that goes with it. A range of 2 means values are stored
// halved, so an 8-bit target can hold brightness up to 2: 1.5 is stored as 0.75.
SceneFormat sceneFormat(bool keepBright, bool softwareRasterizer) {
    if (!keepBright) return {GL_RGBA8, 1};
    // Three small floats in 32 bits keep bright values at half the cost of 16-bit floats.
    if (!softwareRasterizer) return {GL_R11F_G11F_B10F, 1};
    return {GL_RGBA8, 2};
}

// Defined here and not in the header because the unique_ptr members need the complete Target type.
PostChain::PostChain() = default;

PostChain::~PostChain() = default;

bool PostChain::init(const ShaderSources& sources, std::string& error) {
    // Only the address is kept and later builds read from it, so the sources must outlive their
    // use by this chain.
    sources_ = &sources;
    // Every program is built once to prove its source and then let go: the driver keeps a
    // program's compiled state for as long as it lives, and a frame needs only some of them
    // (the plain upscale, the bloom's two, one composite), which are built again when first used.
    for (Pass pass : {Pass::prefilter, Pass::glow, Pass::upscale})
        if (!program(pass)) {
            error = buildError_;
            return false;
        }
    if (!composite(0, ColorFinish{})) {
        error = buildError_;
        return false;
    }
    for (ShaderProgram& p : passes_)
        p.release();
    composites_.clear();
    glGenVertexArrays(1, &vao_);
    return true;
}

// Returns the pass's program, building it if it has no id yet. On failure the result is null,
// buildError_ holds the reason and the next call tries again.
ShaderProgram* PostChain::program(Pass pass) {
    static constexpr const char* kNames[] = {"bloom prefilter", "glow", "upscale"};
    static constexpr const char* kFragments[] = {"bloom_prefilter.frag", "glow.frag", "upscale.frag"};
    const auto i = static_cast<std::size_t>(pass);
    ShaderProgram& p = passes_[i];
    if (p.id()) return &p;
    if (!p.build(kNames[i], sources_->get("fullscreen.vert"), sources_->get(kFragments[i]))) {
        buildError_ = p.error();
        return nullptr;
    }
    return &p;
}

void PostChain::release() {
    msaa_.reset();
    scene_.reset();
    bright_.reset();
    glowTarget_.reset();
    present_.reset();
    if (vao_) glDeleteVertexArrays(1, &vao_);
    vao_ = 0;
    width_ = height_ = 0;
    for (ShaderProgram& p : passes_)
        p.release();
    for (auto& [key, p] : composites_)
        p->release();
    composites_.clear();
}

ShaderProgram* PostChain::composite(unsigned bits, const ColorFinish& finish) {
    // Dithering helps only a scene that holds more than the picture's 8 bits (floats, or light
    // halved, or rolled off by the tone mapping); an 8-bit scene's steps are already there.
    std::string defines = finishDefines(finish);
    if (finish.toneMap || format_.glFormat != GL_RGBA8 || format_.halfRange()) defines += "#define DITHER\n";
    if (bits & kBloom) defines += "#define BLOOM\n";
    if (bits & kFxaa) defines += "#define FXAA\n";
    if (bits & kSameSize) defines += "#define SAME_SIZE\n";
    // The define text is the cache key, so finishes that differ only in uniform values, such as
    // exposure, share one program.
    auto it = composites_.find(defines);
    if (it != composites_.end()) return it->second.get();
    auto p = std::make_unique<ShaderProgram>();
    // GLSL needs a function declared before it is called, so finish.glsl goes in front.
    if (!p->build("composite", sources_->get("fullscreen.vert"),
                  sources_->get("finish.glsl") + sources_->get("composite.frag"), defines)) {
        buildError_ = p->error();
        return nullptr;
    }
    // Taken before p is moved from. The map holds unique_ptrs, so the address stays valid when
    // other variants are added, until composites_ is cleared.
    ShaderProgram* raw = p.get();
    composites_.emplace(defines, std::move(p));
    return raw;
}

// Makes a framebuffer of w x h and leaves it bound, so callers bind their own target afterwards.
// The result is null when the driver calls the framebuffer incomplete; the half-made Target then
// frees its objects on the way out.
std::unique_ptr<PostChain::Target> PostChain::makeTarget(int w, int h, unsigned format, bool depth,
                                                         int samples) {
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
        // Any format but GL_RGBA8 is treated as three-channel float. No pixels are passed, yet GL
        // still checks that the format and type suit the internal format.
        const bool floats = format != GL_RGBA8;
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), w, h, 0, floats ? GL_RGB : GL_RGBA,
                     floats ? GL_HALF_FLOAT : GL_UNSIGNED_BYTE, nullptr);
        // GL's default minifying filter expects mipmaps, and this texture has only level 0.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t->color, 0);
    }
    if (depth) {
        glGenRenderbuffers(1, &t->depth);
        glBindRenderbuffer(GL_RENDERBUFFER, t->depth);
        if (t->multisampled)
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
        else
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t->depth);
    }
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) return nullptr;
    return t;
}

void PostChain::makeTargets(int width, int height, SceneFormat sceneFormat, int samples) {
    if (width == width_ && height == height_ && sceneFormat.glFormat == format_.glFormat &&
        samples == samples_ && scene_) {
        // The range can change while the GL format stays the same (GL_RGBA8 with 1 or 2), so it is
        // stored even when the targets are reused.
        format_ = sceneFormat;
        return;
    }
    width_ = width;
    height_ = height;
    format_ = sceneFormat;
    samples_ = samples;
    const unsigned format = sceneFormat.glFormat;
    // Reset even when no new one follows: a null msaa_ is what gives scene_ its own depth buffer
    // and sends the drawing there.
    msaa_.reset();
    if (samples > 1) msaa_ = makeTarget(width, height, format, true, samples);
    // Without multisampling (or when the driver refuses it) the scene draws straight into its texture.
    scene_ = makeTarget(width, height, format, !msaa_, 0);
    // Bloom works at a quarter of each side, at least one pixel: 1280 x 720 gives 320 x 180.
    const int bw = std::max(1, width / 4), bh = std::max(1, height / 4);
    bright_ = makeTarget(bw, bh, format, false, 0);
    glowTarget_ = makeTarget(bw, bh, format, false, 0);
}

// Keeps one offscreen picture and remakes it only when the size changes. The result is 0, GL's
// default framebuffer, when it cannot be made.
unsigned PostChain::presentTarget(int width, int height) {
    if (!present_ || present_->width != width || present_->height != height) {
        present_.reset();
        present_ = makeTarget(width, height, GL_RGBA8, true, 0); // with depth: scenes may draw straight in
    }
    return present_ ? present_->fbo : 0;
}

void PostChain::beginScene(int width, int height, SceneFormat format, int samples, const Color& clear) {
    makeTargets(width, height, format, samples);
    Target* t = msaa_ ? msaa_.get() : scene_.get();
    // With no usable target the scene goes to the default framebuffer.
    glBindFramebuffer(GL_FRAMEBUFFER, t ? t->fbo : 0);
    glViewport(0, 0, width, height);
    // glClear obeys the depth mask, so with writes off the depth buffer would keep the last
    // frame's values.
    glDepthMask(GL_TRUE);
    // The clear colour must be stored like the scene's own values: 0.8 with a range of 2 is
    // written as 0.4.
    const float scale = 1 / format.range;
    glClearColor(clear.r * scale, clear.g * scale, clear.b * scale, 1);
    glClearDepth(1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void PostChain::resolve() {
    // Without multisampling the scene is already in its texture and there is nothing to copy.
    if (!msaa_ || !scene_) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msaa_->fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, scene_->fbo);
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

void PostChain::present(unsigned target, int targetWidth, int targetHeight) {
    if (!msaa_ || !scene_) return;
    // Resolving straight into a target of the same size saves a copy.
    const bool sameSize = targetWidth == width_ && targetHeight == height_;
    // GL cannot scale while resolving samples, so a target of another size takes two steps:
    // resolve into scene_, then a filtered copy from there.
    if (!sameSize) resolve();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, sameSize ? msaa_->fbo : scene_->fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, targetWidth, targetHeight, GL_COLOR_BUFFER_BIT,
                      sameSize ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, targetWidth, targetHeight);
}

// Draws one triangle over the whole of a target with texture as input. The caller must already
// have the program in use, vao_ bound and texture unit 0 active.
void PostChain::fullscreen(Target* into, unsigned texture) {
    glBindFramebuffer(GL_FRAMEBUFFER, into->fbo);
    glViewport(0, 0, into->width, into->height);
    glBindTexture(GL_TEXTURE_2D, texture);
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

void PostChain::finish(const PostSettings& s, unsigned target, int targetWidth, int targetHeight) {
    if (!scene_) return;
    resolve();
    // Fullscreen passes must not be depth tested, culled or blended. Only the depth mask is turned
    // back on at the end; the other three stay disabled for whatever draws next.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDepthMask(GL_FALSE);
    // The core profile refuses to draw without a vertex array bound, even though these passes read
    // no vertex attributes.
    glBindVertexArray(vao_);
    glActiveTexture(GL_TEXTURE0);

    // Bloom needs both small targets and both programs. If one of them is missing, bloom is false
    // and the picture is finished without it.
    ShaderProgram* prefilter = s.bloom && bright_ && glowTarget_ ? program(Pass::prefilter) : nullptr;
    ShaderProgram* glow = prefilter ? program(Pass::glow) : nullptr;
    const bool bloom = glow != nullptr;
    if (bloom) {
        prefilter->use();
        glUniform1i(prefilter->uniform("uSource"), 0);
        glUniform2f(prefilter->uniform("uTexel"), 1.0f / static_cast<float>(width_),
                    1.0f / static_cast<float>(height_));
        glUniform1f(prefilter->uniform("uThreshold"), s.bloomThreshold);
        glUniform1f(prefilter->uniform("uKnee"), s.bloomKnee);
        glUniform1f(prefilter->uniform("uRange"), format_.range);
        fullscreen(bright_.get(), scene_->color);
        // The glow's reach scales with the picture so that a smaller rendering resolution looks
        // alike: at radius 1 its core reaches about a fiftieth of the picture's height.
        const float step =
            std::max(0.1f, s.bloomRadius) * 2.0f * static_cast<float>(bright_->height) / 180.0f;
        glow->use();
        glUniform1i(glow->uniform("uSource"), 0);
        glUniform2f(glow->uniform("uStep"), step / static_cast<float>(bright_->width),
                    step / static_cast<float>(bright_->height));
        fullscreen(glowTarget_.get(), bright_->color);
    }

    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, targetWidth, targetHeight);
    // The plain copy is enough only when nothing has to change the colours: no effect, no cover
    // and no halved values to scale back. Should it fail to build, the composite below takes over.
    ShaderProgram* upscale =
        !bloom && !s.fxaa && !s.finish.toneMap && !s.finish.grade && s.cover.none() && !format_.halfRange()
            ? program(Pass::upscale)
            : nullptr;
    if (upscale) {
        // Only the scaling is left: the plain copy that a software rasteriser runs fastest.
        upscale->use();
        glUniform1i(upscale->uniform("uSource"), 0);
        glBindTexture(GL_TEXTURE_2D, scene_->color);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindVertexArray(0);
        glDepthMask(GL_TRUE);
        return;
    }
    const bool sameSize = targetWidth == width_ && targetHeight == height_;
    const unsigned bits = (bloom ? kBloom : 0u) | (s.fxaa ? kFxaa : 0u) | (sameSize ? kSameSize : 0u);
    ShaderProgram* c = composite(bits, s.finish);
    // If the wanted variant does not build, the plainest one still shows the scene, without bloom,
    // antialiasing or grading.
    if (!c) c = composite(0, ColorFinish{});
    if (c) {
        c->use();
        glUniform1i(c->uniform("uScene"), 0);
        glUniform1i(c->uniform("uBloom"), 1);
        glUniform2f(c->uniform("uSceneTexel"), 1.0f / static_cast<float>(width_),
                    1.0f / static_cast<float>(height_));
        glUniform1f(c->uniform("uBloomIntensity"), s.bloomIntensity);
        glUniform1f(c->uniform("uRange"), format_.range);
        glUniform4f(c->uniform("uCover"), s.cover.add.x, s.cover.add.y, s.cover.add.z, s.cover.keep);
        // The vignette belongs to the final picture, so its shape comes from the target's size and
        // not the scene's.
        setFinishUniforms(c->id(), s.finish, static_cast<float>(targetWidth),
                          static_cast<float>(targetHeight));
        glActiveTexture(GL_TEXTURE1);
        // Texture 0 unbinds the unit when there is no bloom, so no earlier texture stays there.
        glBindTexture(GL_TEXTURE_2D, bloom ? glowTarget_->color : 0);
        // Unit 0 is made active again for the scene texture, and it stays the active unit on
        // return.
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, scene_->color);
        glDrawArrays(GL_TRIANGLES, 0, 3);
    }
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
}

} // namespace fw
