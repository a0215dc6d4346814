#pragma once
// The 3D part of a frame: the main light's shadow map, then the lit meshes and the sky into
// the bound framebuffer. Meshes that share a mesh part and textures are drawn in one
// instanced call each; parts outside the view are skipped.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Math.h"
#include "engine/render/Mesh.h"
#include "engine/render/Quality.h"
#include "engine/render/detail/FrameView.h"
#include "engine/render/detail/Frustum.h"
#include "engine/render/detail/ShaderProgram.h"

namespace fw {

struct ColorFinish;
class MaterialLibrary;
class MeshLibrary;
class MeshRenderer;
class ShaderSources;
class Texture2D;
struct RenderStats;

/// How the scene's shaders write their colours.
struct SceneOutput {
    const ColorFinish* finish = nullptr; // finished colours (no pass follows); else light for the last pass
    bool halfRange = false;              // light halved, so that an 8-bit target keeps it up to 2
    bool eightBit = false;               // an 8-bit target: colours clamped, the sky dithered
};

class SceneDrawer {
  public:
    SceneDrawer();
    ~SceneDrawer();

    /// Builds the shaders from sources, which must outlive the drawer; false with error set.
    bool init(std::weak_ptr<const void> context, const ShaderSources& sources, std::string& error);
    /// Frees every GL object (call while the context is current).
    void release();

    /// Gathers this frame's instances from the running renderers.
    void collect(const std::vector<MeshRenderer*>& renderers, MeshLibrary& meshes, MaterialLibrary& materials,
                 const FrameView& view, const QualityLevel& level, RenderStats& stats);
    /// Makes the shadow map of that size (0: no shadows) before collect; smooth: its edges
    /// filtered, else hard.
    void prepareShadowMap(int size, bool smooth);
    /// Renders the shadow map of the instances collect found (when shadows are on).
    void drawShadows(RenderStats& stats);
    /// Draws opaque meshes, the sky and transparent meshes into the bound framebuffer of
    /// width x height pixels, written as out says. lateShadows: the shadow map of the frame
    /// before may stand in for this frame's (frames in a row); otherwise the scene waits for
    /// this frame's map (a picture taken on its own).
    void drawScene(const FrameView& view, const QualityLevel& level, const SceneOutput& out, int width,
                   int height, bool lateShadows, RenderStats& stats);

  private:
    struct GpuMesh;
    struct Item;
    struct Instance;
    GpuMesh* gpuMesh(const Mesh* mesh, bool faceted = false);
    // Collecting (SceneCollect.cpp).
    void collectRenderer(MeshRenderer& r, MaterialLibrary& materials, const FrameView& view,
                         const QualityLevel& level, const Frustum& camera, const Frustum& light,
                         RenderStats& stats);
    void addCasters(MeshRenderer& r, const Mat4& model, bool mirrored);
    void addDrawn(MeshRenderer& r, MaterialLibrary& materials, const QualityLevel& level, const Mat4& model,
                  float depth, bool mirrored);
    // The shadow maps (SceneShadows.cpp): this frame's map fitted to the view; its frustum.
    Frustum fitShadowMap(const FrameView& view);
    const Texture2D* texture(MaterialLibrary& materials, const std::string& name);
    struct LitVariant {
        ShaderProgram program;
        std::uint64_t frame = 0; // the frame its uniforms were set for
    };
    enum : unsigned {
        kMainTex = 1,
        kMask = 2,
        kFlat = 4,
        kLight = 8,
        kShadows = 16,
        kPcf4 = 32,
        kFog = 64,
        kFinish = 128,
        kToneMap = 256,
        kGrade = 512,
        kSun = 1024,
        kFaceLight = 2048,
        kHalfRange = 4096,
        kDither = 8192,
        kClamp = 16384,
    };
    static std::string defines(unsigned bits);
    LitVariant* litVariant(unsigned bits);
    LitVariant* skyVariant(unsigned bits);
    bool useLit(unsigned runBits);
    void drawRuns(const std::vector<Item>& items, bool shadowPass, RenderStats& stats);
    void drawSky(const FrameView& view, unsigned skyBits, RenderStats& stats);
    void uploadInstances(const std::vector<Item>& items);

    std::weak_ptr<const void> context_;
    const ShaderSources* sources_ = nullptr;
    std::map<unsigned, std::unique_ptr<LitVariant>> lit_;
    std::string litError_;
    std::map<unsigned, std::unique_ptr<LitVariant>> sky_;
    ShaderProgram depth_;
    const ColorFinish* finish_ = nullptr;
    Vec2 targetSize_{1, 1};
    std::uint64_t frame_ = 0;
    unsigned frameBits_ = 0;
    const FrameView* view_ = nullptr;
    unsigned skyVao_ = 0, instanceVbo_ = 0;
    std::size_t instanceCapacity_ = 0;
    struct ShadowMap {
        unsigned fbo = 0, texture = 0;
        Mat4 viewProjection{1};
        float texelWorld = 0;
        std::uint64_t frame = 0; // the collect it was drawn for; 0: none
    };
    void releaseShadowMaps();
    static void makeShadowMap(ShadowMap& map, int size, bool smooth);
    ShadowMap shadowMaps_[2];       // drawn in turn, one frame each
    int shadowWrite_ = 0;           // the map drawn this frame
    int shadowRead_ = 0;            // the map the scene reads this frame
    std::uint64_t shadowFrame_ = 0; // counts collect calls
    int shadowSize_ = 0;
    bool shadowsReady_ = false;
    bool shadowSmooth_ = false;
    std::map<std::pair<const Mesh*, bool>, std::unique_ptr<GpuMesh>> meshes_; // by mesh and faceted
    std::map<std::string, std::shared_ptr<Texture2D>, std::less<>> textures_;
    std::shared_ptr<Texture2D> white_;
    std::vector<Item> opaque_, transparent_, casters_;
    std::vector<Instance> instances_;
};

} // namespace fw
