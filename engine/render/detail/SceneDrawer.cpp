/*
 * Turns the parts gathered for a frame into OpenGL draws: opaque runs first, then the sky or
 * background, then blended transparent parts. Neighbouring items that share a run become one
 * instanced draw, their per-instance data streamed through a single shared buffer. GPU meshes,
 * textures and compiled shader variants are made on first request and cached until release. init
 * must succeed before drawing, and drawScene sets the frame's view, finish and option bits, which
 * useLit and drawSky then read. GL calls are made throughout, so the context must be current from
 * init to release.
 */
#include "engine/render/detail/SceneDrawer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/render/MaterialLibrary.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/detail/ColorFinish.h"
#include "engine/render/detail/FacetedMesh.h"
#include "engine/render/detail/SceneDrawerItems.h"
#include "engine/render/detail/ShaderSources.h"

namespace fw {
namespace {

// Makes the vertex array and buffers of one mesh. Attributes 0 to 2 come from the mesh's own
// vertices; 3 to 13 are only switched on here, and drawRuns points them into the instance buffer
// before each draw.
void upload(const std::vector<MeshVertex>& vertices, const std::vector<std::uint32_t>& indices, GLuint& vao,
            GLuint& vbo, GLuint& ibo) {
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glGenBuffers(1, &ibo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(MeshVertex)),
                 vertices.data(), GL_STATIC_DRAW);
    // The index buffer binding is stored in the vertex array, so this has to happen while vao is
    // bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
    // Eleven per-instance slots: four for the model matrix, three for the normal matrix, then
    // colour, tint, emission and tiling. A divisor of 1 advances them once per instance instead of
    // once per vertex. The range must match the slots set in drawRuns.
    for (GLuint a = 3; a <= 13; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    // Unbinding keeps a later index buffer binding from changing this mesh's vertex array.
    glBindVertexArray(0);
}

} // namespace

SceneDrawer::SceneDrawer() = default;

// Makes no GL calls of its own for meshes or buffers; release deletes those, so it has to run
// first, with the context current.
SceneDrawer::~SceneDrawer() = default;

// Keeps a pointer to sources, since variants are still built from it during drawing; it must
// outlive this object. Returns false with error set at the first program that fails to build.
bool SceneDrawer::init(std::weak_ptr<const void> context, const ShaderSources& sources, std::string& error) {
    context_ = std::move(context);
    sources_ = &sources;
    // The same instance declarations go in front of the shadow and lit vertex shaders, so both
    // passes can use the one attribute layout that drawRuns sets up.
    const std::string depthVertex = sources.get("instance_inputs.glsl") + sources.get("shadow_depth.vert");
    // The lit and sky variants are built when first needed; these two prove the sources compile
    // and go again, since the driver keeps a program's compiled state while it lives and the
    // frames may never ask for them.
    if (!litVariant(kLight | kFog | kFlat)) {
        error = litError_;
        return false;
    }
    if (!depth_.build("shadow", depthVertex, sources.get("shadow_depth.frag"))) {
        error = depth_.error();
        return false;
    }
    if (!skyVariant(kSun)) {
        error = litError_;
        return false;
    }
    lit_.clear();
    sky_.clear();
    // This vertex array stays without attributes; drawSky binds it to draw with no vertex data.
    glGenVertexArrays(1, &skyVao_);
    glGenBuffers(1, &instanceVbo_);
    const std::uint8_t white[4] = {255, 255, 255, 255};
    // A single white pixel, bound wherever a part has no main texture or mask.
    white_ = std::make_shared<Texture2D>(white, 1, 1, false, context_);
    return true;
}

// Gives back the GL objects and empties the caches. Names and sizes are zeroed, so a second call
// finds nothing to delete and the next instance upload allocates its storage afresh.
void SceneDrawer::release() {
    for (auto& [mesh, g] : meshes_) {
        glDeleteVertexArrays(1, &g->vao);
        glDeleteBuffers(1, &g->vbo);
        glDeleteBuffers(1, &g->ibo);
    }
    meshes_.clear();
    textures_.clear();
    white_.reset();
    if (skyVao_) glDeleteVertexArrays(1, &skyVao_);
    if (instanceVbo_) glDeleteBuffers(1, &instanceVbo_);
    releaseShadowMaps();
    skyVao_ = instanceVbo_ = 0;
    shadowSize_ = 0;
    instanceCapacity_ = 0;
    for (auto& [bits, v] : lit_)
        v->program.release();
    lit_.clear();
    depth_.release();
    for (auto& [bits, v] : sky_)
        v->program.release();
    sky_.clear();
}

// Returns the GPU copy of a mesh, uploading it on first request. The cache key is the mesh's
// address plus the faceted flag, so one mesh can have two copies. Later edits to the mesh are not
// picked up, and its address must not be reused for another mesh before release. The returned
// pointer stays valid until then, because entries are held by unique_ptr.
SceneDrawer::GpuMesh* SceneDrawer::gpuMesh(const Mesh* mesh, bool faceted) {
    const auto key = std::make_pair(mesh, faceted);
    auto it = meshes_.find(key);
    if (it != meshes_.end()) return it->second.get();
    auto g = std::make_unique<GpuMesh>();
    // Numbers copies from 1 in order of making; entries are only removed all at once, so no two
    // live copies share a number.
    g->made = static_cast<std::uint32_t>(meshes_.size() + 1);
    if (faceted) {
        const FacetedMesh f = facetedCorners(*mesh);
        upload(f.vertices, f.indices, g->vao, g->vbo, g->ibo);
    } else {
        upload(mesh->vertices, mesh->indices, g->vao, g->vbo, g->ibo);
    }
    // The bounding sphere is drawn around the bounding box: its middle, and half its diagonal. A
    // box from -1 to 1 on each axis gives radius 1.73, somewhat loose but sure to hold the box.
    g->centre = (mesh->boundsMin + mesh->boundsMax) * 0.5f;
    g->radius = glm::length(mesh->boundsMax - mesh->boundsMin) * 0.5f;
    g->subMeshes = mesh->subMeshes;
    GpuMesh* raw = g.get();
    meshes_.emplace(key, std::move(g));
    return raw;
}

// Null means that the part has no such texture, either because the name is empty or because the
// library has no image for it. The library is asked once per name, so an image added under a
// missed name later is not seen until release.
const Texture2D* SceneDrawer::texture(MaterialLibrary& materials, const std::string& name) {
    if (name.empty()) return nullptr;
    auto it = textures_.find(name);
    if (it == textures_.end()) {
        std::shared_ptr<Texture2D> t;
        if (const Image* img = materials.image(name))
            t = std::make_shared<Texture2D>(img->rgba.data(), img->width, img->height, true, context_);
        it = textures_.emplace(name, std::move(t)).first; // unknown names are remembered as none
    }
    return it->second.get();
}

// Copies the instance data of a whole pass into the shared buffer in item order, so item i sits at
// i * sizeof(Instance); drawRuns relies on that to find each run. Replaces the data of the pass
// before.
void SceneDrawer::uploadInstances(const std::vector<Item>& items) {
    instances_.clear();
    instances_.reserve(items.size());
    for (const Item& it : items)
        instances_.push_back(it.instance);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    const std::size_t bytes = instances_.size() * sizeof(Instance);
    // Capacity is in bytes and at least doubles when exceeded: from 1000, a need of 1200 gives
    // 2000 and a need of 5000 gives 5000. It does not shrink between passes, which avoids a new
    // size for every small change in the item count.
    if (bytes > instanceCapacity_) instanceCapacity_ = std::max(bytes, instanceCapacity_ * 2);
    // Orphaning the buffer lets the driver keep the previous pass's data while it draws.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances_.data());
}

// Turns option bits into the #define lines put into a shader build. kLight with kFog gives one
// line for LIGHT and one for FOG; a bit absent from the table would have no effect on the source
// yet still make a separate variant.
std::string SceneDrawer::defines(unsigned bits) {
    static const std::pair<unsigned, const char*> kNames[] = {
        {kMainTex, "MAIN_TEX"},     {kMask, "MASK"},     {kFlat, "FLAT"},  {kLight, "LIGHT"},
        {kShadows, "SHADOWS"},      {kPcf4, "PCF4"},     {kFog, "FOG"},    {kFinish, "FINISH"},
        {kToneMap, "TONEMAP"},      {kGrade, "GRADE"},   {kSun, "SUN"},    {kFaceLight, "FACE_LIGHT"},
        {kHalfRange, "HALF_RANGE"}, {kDither, "DITHER"}, {kClamp, "CLAMP"}};
    std::string out;
    for (const auto& [bit, name] : kNames)
        if (bits & bit) out += std::string("#define ") + name + "\n";
    return out;
}

// Finds or builds the sky program for these bits. It shares the LitVariant type and litError_ with
// the lit programs but has its own map, so equal bits in the two do not collide.
SceneDrawer::LitVariant* SceneDrawer::skyVariant(unsigned bits) {
    auto it = sky_.find(bits);
    if (it != sky_.end()) return it->second.get();
    auto v = std::make_unique<LitVariant>();
    if (!v->program.build("sky", sources_->get("sky.vert"),
                          sources_->get("finish.glsl") + sources_->get("sky.frag"), defines(bits))) {
        litError_ = v->program.error();
        return nullptr;
    }
    LitVariant* raw = v.get();
    sky_.emplace(bits, std::move(v));
    return raw;
}

// Finds or builds the mesh program for these bits. A failed build leaves its message in litError_
// and is not cached, so the next request tries again.
SceneDrawer::LitVariant* SceneDrawer::litVariant(unsigned bits) {
    auto it = lit_.find(bits);
    if (it != lit_.end()) return it->second.get();
    auto v = std::make_unique<LitVariant>();
    const std::string vertex = sources_->get("instance_inputs.glsl") + sources_->get("lit.vert");
    const std::string fragment = sources_->get("finish.glsl") + sources_->get("lit.frag");
    if (!v->program.build("lit", vertex, fragment, defines(bits))) {
        litError_ = v->program.error();
        return nullptr;
    }
    LitVariant* raw = v.get();
    lit_.emplace(bits, std::move(v));
    return raw;
}

// Switches to the program for the frame's bits plus the run's own, and returns false if it cannot
// be built. Uniform values stay with a program, so they are set only on its first use in a frame;
// the view must therefore not change during drawScene.
bool SceneDrawer::useLit(unsigned runBits) {
    LitVariant* v = litVariant(frameBits_ | runBits);
    if (!v) return false;
    const ShaderProgram& p = v->program;
    p.use();
    if (v->frame == frame_) return true;
    // Once per frame and variant: the view, the light, the fog and the shadow map.
    v->frame = frame_;
    const FrameView& view = *view_;
    glUniformMatrix4fv(p.uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(view.viewProjection));
    glUniform3fv(p.uniform("uCameraPos"), 1, glm::value_ptr(view.cameraPosition));
    glUniform3fv(p.uniform("uLightDir"), 1, glm::value_ptr(view.lightDirection));
    glUniform3fv(p.uniform("uLightColor"), 1, glm::value_ptr(view.lightColor));
    // Without a light the scene still reads: ambient light of mid strength from everywhere.
    const Vec3 ambientSky = view.light ? view.ambientSky : Vec3(0.8f),
               ambientGround = view.light ? view.ambientGround : Vec3(0.6f);
    glUniform3fv(p.uniform("uAmbientSky"), 1, glm::value_ptr(ambientSky));
    glUniform3fv(p.uniform("uAmbientGround"), 1, glm::value_ptr(ambientGround));
    glUniform3f(p.uniform("uFogColor"), view.fogColor.r, view.fogColor.g, view.fogColor.b);
    // Fog goes to the shader as the squared start and one over the squared span: 10 to 50 gives
    // 100 and 1/2400. The lower bound avoids dividing by zero when start and end are equal.
    const float s2 = view.fogStart * view.fogStart, e2 = view.fogEnd * view.fogEnd;
    glUniform2f(p.uniform("uFogRange"), s2, 1.0f / std::max(e2 - s2, 1e-3f));
    glUniform1f(p.uniform("uShadowStrength"), view.shadowStrength);
    const ShadowMap& shadow = shadowMaps_[shadowRead_];
    glUniformMatrix4fv(p.uniform("uLightViewProj"), 1, GL_FALSE, glm::value_ptr(shadow.viewProjection));
    glUniform1f(p.uniform("uShadowTexel"), shadowSize_ > 0 ? 1.0f / static_cast<float>(shadowSize_) : 0);
    // The bias follows the texel size of the map being read, so a coarser map gets a larger
    // offset.
    glUniform1f(p.uniform("uNormalBias"), shadow.texelWorld * 1.5f);
    // Units 0, 1 and 2 must agree with the glActiveTexture calls in drawScene and drawRuns.
    glUniform1i(p.uniform("uShadowMap"), 0);
    glUniform1i(p.uniform("uMainTex"), 1);
    glUniform1i(p.uniform("uMask"), 2);
    glUniform2f(p.uniform("uTargetSize"), targetSize_.x, targetSize_.y);
    if (finish_) setFinishUniforms(p.id(), *finish_, targetSize_.x, targetSize_.y);
    return true;
}

// Draws the items with one instanced call per run of neighbours for which sameRun holds. Only
// adjacent items are merged, so the order given decides both the number of calls and what is drawn
// over what. In the shadow pass no program is chosen here; the caller must have one in use.
void SceneDrawer::drawRuns(const std::vector<Item>& items, bool shadowPass, RenderStats& stats) {
    if (items.empty()) return;
    uploadInstances(items);
    const auto stride = static_cast<GLsizei>(sizeof(Instance));
    // All bits set matches no real combination, so the first run always selects a program.
    unsigned bound = ~0u;
    std::size_t start = 0;
    while (start < items.size()) {
        std::size_t end = start + 1;
        while (end < items.size() && items[end].sameRun(items[start]))
            ++end;
        const Item& it = items[start];
        if (!shadowPass) {
            const unsigned bits = (it.mainTex ? kMainTex : 0u) | (it.mask ? kMask : 0u) |
                                  (it.flat ? kFlat : 0u) | (it.faceLit ? kFaceLight : 0u);
            if (bits != bound) {
                if (!useLit(bits)) {
                    // Without a program the run is skipped and the rest of the pass goes on.
                    start = end;
                    continue;
                }
                bound = bits;
            }
            glActiveTexture(GL_TEXTURE1);
            glBindTexture(GL_TEXTURE_2D, it.mainTex ? it.mainTex->glName() : white_->glName());
            glActiveTexture(GL_TEXTURE2);
            glBindTexture(GL_TEXTURE_2D, it.mask ? it.mask->glName() : white_->glName());
        }
        glBindVertexArray(it.mesh->vao);
        // glVertexAttribPointer records whichever array buffer is bound at the time, so the
        // instance buffer must be bound before the pointers below.
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
        // The vertex array belongs to the mesh and may still point at an earlier run or pass, so
        // its instance pointers are moved to this run each time. For a run of items 5 to 7 they
        // begin at 5 * sizeof(Instance) and the draw asks for 3 instances.
        const std::size_t base = start * sizeof(Instance);
        // A matrix takes one attribute slot per column: four of four floats here, then three of
        // three floats for the normal matrix.
        for (int c = 0; c < 4; ++c)
            glVertexAttribPointer(static_cast<GLuint>(3 + c), 4, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(base + offsetof(Instance, model) +
                                                          sizeof(float) * 4 * static_cast<std::size_t>(c)));
        for (int c = 0; c < 3; ++c)
            glVertexAttribPointer(static_cast<GLuint>(7 + c), 3, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(base + offsetof(Instance, normal) +
                                                          sizeof(float) * 3 * static_cast<std::size_t>(c)));
        glVertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + offsetof(Instance, color)));
        glVertexAttribPointer(11, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + offsetof(Instance, tint)));
        glVertexAttribPointer(12, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + offsetof(Instance, emission)));
        glVertexAttribPointer(13, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + offsetof(Instance, tiling)));
        // Meshes wind outward-clockwise as seen in the left-handed view; a mirroring scale flips that.
        glFrontFace(it.mirrored ? GL_CCW : GL_CW);
        const auto count = static_cast<GLsizei>(end - start);
        // The last pointer is a byte offset into the index buffer: a part starting at index 300
        // begins at byte 1200.
        glDrawElementsInstanced(
            GL_TRIANGLES, static_cast<GLsizei>(it.count), GL_UNSIGNED_INT,
            reinterpret_cast<void*>(static_cast<std::size_t>(it.first) * sizeof(std::uint32_t)), count);
        // Shadow draws count as draw calls, but their instances and triangles are left out. A part
        // of 36 indices drawn five times adds 60 triangles.
        stats.drawCalls++;
        if (!shadowPass) {
            stats.instances += count;
            stats.triangles += static_cast<long long>(it.count / 3) * count;
        }
        start = end;
    }
    glBindVertexArray(0);
    // Back to OpenGL's default winding, whatever the last run used.
    glFrontFace(GL_CCW);
}

// Draws the collected scene into the framebuffer that is bound. collect must have filled and
// sorted the lists, and any shadow map for this frame must already be drawn. The GL state is set
// in full at the start, so nothing is assumed about what ran before.
void SceneDrawer::drawScene(const FrameView& view, const QualityLevel& level, const SceneOutput& out,
                            int width, int height, bool lateShadows, RenderStats& stats) {
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);

    // A new number makes every lit variant set its uniforms again on its first use.
    ++frame_;
    view_ = &view;
    const bool shadows = shadowsReady_ && shadowMaps_[shadowWrite_].frame == shadowFrame_;
    // The map drawn for the frame before, when there is one, is already finished: reading it
    // lets a software rasteriser draw this frame's map while the scene is being set up, rather
    // than wait for it. Things that move then cast a shadow one frame old.
    const int other = 1 - shadowWrite_;
    // The other map is read only if it was drawn exactly one shadow frame ago. With shadowFrame_
    // at 8 it must carry 7; an older one is passed over for the map just drawn.
    shadowRead_ = lateShadows && shadowMaps_[other].frame + 1 == shadowFrame_ ? other : shadowWrite_;
    const ColorFinish* finish = out.finish;
    finish_ = finish;
    targetSize_ = Vec2(static_cast<float>(std::max(width, 1)), static_cast<float>(std::max(height, 1)));
    // With a finish, the mesh and sky shaders apply it themselves; otherwise the bits describe how
    // the target stores light. The two sets are never combined.
    unsigned outBits = 0;
    if (finish)
        outBits = kFinish | (finish->toneMap ? kToneMap : 0u) | (finish->grade ? kGrade : 0u);
    else
        outBits = (out.halfRange ? kHalfRange : 0u) | (out.eightBit ? kClamp : 0u);
    // Shadow bits need both a light and a map drawn this frame, and PCF4 is added only along with
    // SHADOWS, which avoids building variants that differ in an unused option.
    frameBits_ = (view.light ? kLight : 0u) | (view.fog ? kFog : 0u) | outBits |
                 (view.light && shadows ? kShadows | (level.shadowTaps > 1 ? kPcf4 : 0u) : 0u);
    // The map stays on unit 0 for the transparent pass too, since drawRuns touches only units 1
    // and 2.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, shadowMaps_[shadowRead_].texture);
    drawRuns(opaque_, false, stats);

    // The sky, or the plain background colour drawn the same way so that it gets the same
    // finish, fills every pixel no mesh covered.
    glDepthMask(GL_FALSE);
    // With culling off, the winding of the sky's triangle does not matter.
    glDisable(GL_CULL_FACE);
    // Only the sky's soft gradient needs dithering against banding.
    drawSky(view, outBits | (finish || out.eightBit ? kDither : 0u) | (view.light && view.sky ? kSun : 0u),
            stats);

    // Blending needs the finished background underneath, so these come after both the opaque parts
    // and the sky.
    if (!transparent_.empty()) {
        glEnable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        // Colour is mixed by the source's alpha, so 0.25 keeps three quarters of what was there.
        // The target's own alpha is left unchanged.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
        // Transparent parts are still hidden by nearer opaque ones, but write no depth and so
        // cannot cut each other out.
        glDepthMask(GL_FALSE);
        drawRuns(transparent_, false, stats);
        glDisable(GL_BLEND);
    }
    // Clearing depth obeys this mask too; left off, a later depth clear would do nothing.
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);
    // Both pointers are borrowed from the caller for this call only, so they are dropped before it
    // returns.
    view_ = nullptr;
    finish_ = nullptr;
}

// Fills the background with one triangle. Its uniforms are set on every call, without useLit's
// frame check. If the variant cannot be built, nothing is drawn.
void SceneDrawer::drawSky(const FrameView& view, unsigned skyBits, RenderStats& stats) {
    LitVariant* sky = skyVariant(skyBits);
    if (!sky) return;
    const ShaderProgram& p = sky->program;
    p.use();
    // The world rays through the screen's right edge, top edge and centre.
    const glm::mat3 camToWorld = glm::mat3(glm::inverse(view.view));
    // Half the screen's extent at distance 1: a 60 degree vertical field gives ty 0.577, and an
    // aspect of 16:9 makes tx 1.026.
    const float ty = std::tan(glm::radians(view.fieldOfView) * 0.5f), tx = ty * view.aspect;
    const Vec3 rayX = camToWorld * Vec3(tx, 0, 0), rayY = camToWorld * Vec3(0, ty, 0),
               rayZ = camToWorld * Vec3(0, 0, 1);
    glUniform3fv(p.uniform("uRayX"), 1, glm::value_ptr(rayX));
    glUniform3fv(p.uniform("uRayY"), 1, glm::value_ptr(rayY));
    glUniform3fv(p.uniform("uRayZ"), 1, glm::value_ptr(rayZ));
    // Without a sky all three colours are the background, so the same shader gives a plain fill.
    const Color top = view.sky ? view.skyTop : view.background;
    const Color horizon = view.sky ? view.skyHorizon : view.background;
    const Color ground = view.sky ? view.ground : view.background;
    glUniform3f(p.uniform("uTop"), top.r, top.g, top.b);
    glUniform3f(p.uniform("uHorizon"), horizon.r, horizon.g, horizon.b);
    glUniform3f(p.uniform("uGround"), ground.r, ground.g, ground.b);
    // The light direction points away from the sun, so its negative points towards it.
    const Vec3 sunDir = -view.lightDirection;
    glUniform3fv(p.uniform("uSunDir"), 1, glm::value_ptr(sunDir));
    glUniform3fv(p.uniform("uSunColor"), 1, glm::value_ptr(view.lightColor));
    glUniform2f(p.uniform("uTargetSize"), targetSize_.x, targetSize_.y);
    if (finish_) setFinishUniforms(p.id(), *finish_, targetSize_.x, targetSize_.y);
    // A core profile context refuses to draw without a vertex array bound, even when no attributes
    // are read.
    glBindVertexArray(skyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    stats.drawCalls++;
}

} // namespace fw
