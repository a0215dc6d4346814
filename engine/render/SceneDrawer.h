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
#include "engine/render/ShaderProgram.h"

namespace fw {

class Camera;
class DirectionalLight;
struct ColorFinish;
class MaterialLibrary;
class MeshLibrary;
class MeshRenderer;
class ShaderSources;
class Texture2D;
struct RenderStats;

/// What a frame is seen with: the main camera and the main light, resolved.
struct FrameView {
    Mat4 view{1}, projection{1}, viewProjection{1};
    Vec3 cameraPosition{0, 0, 0};
    Vec3 cameraForward{0, 0, 1};
    float nearClip = 0.3f, farClip = 1000, fieldOfView = 60, aspect = 16.0f / 9.0f;
    bool sky = true;
    Color background{0, 0, 0, 1}, skyTop{}, skyHorizon{}, ground{};
    bool fog = false;
    Color fogColor{};
    float fogStart = 0, fogEnd = 1;

    bool light = false;
    Vec3 lightDirection{0, -1, 0};
    Vec3 lightColor{1, 1, 1};                                 // colour × intensity
    Vec3 ambientSky{0.4f, 0.4f, 0.4f}, ambientGround{0.3f, 0.3f, 0.3f};
    bool shadows = false;
    float shadowStrength = 0.75f, shadowDistance = 60;
};

/// A view from the main camera and light of a runtime (defaults when there is none).
FrameView makeFrameView(const Camera* camera, const DirectionalLight* light, float aspect);

/// A mesh's triangles, in the same order, each ending at a corner that no other triangle ends
/// at and that carries the triangle's face normal (corners are copied where needed): drawn
/// with flat inputs (taken from the last corner), every triangle is lit as its face.
struct FacetedMesh {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;
};
FacetedMesh facetedCorners(const Mesh& mesh);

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
    /// width x height pixels. With a finish the shaders write finished colours (no composite
    /// pass follows); without one they write scene light for the image effects. lateShadows:
    /// the shadow map of the frame before may stand in for this frame's (frames in a row);
    /// otherwise the scene waits for this frame's map (a picture taken on its own).
    void drawScene(const FrameView& view, const QualityLevel& level, const ColorFinish* finish, int width, int height,
                   bool lateShadows, RenderStats& stats);

private:
    struct GpuMesh;
    struct Item;
    struct Instance;
    GpuMesh* gpuMesh(const Mesh* mesh, bool faceted = false);
    const Texture2D* texture(MaterialLibrary& materials, const std::string& name);
    struct LitVariant {
        ShaderProgram program;
        std::uint64_t frame = 0;                              // the frame its uniforms were set for
    };
    enum : unsigned {
        kMainTex = 1, kMask = 2, kFlat = 4, kLight = 8, kShadows = 16, kPcf4 = 32, kFog = 64,
        kFinish = 128, kToneMap = 256, kGrade = 512, kSun = 1024, kFaceLight = 2048,
    };
    static std::string defines(unsigned bits);
    LitVariant* litVariant(unsigned bits);
    LitVariant* skyVariant(unsigned bits);
    bool useLit(unsigned runBits);
    void drawRuns(const std::vector<Item>& items, bool shadowPass, RenderStats& stats);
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
        std::uint64_t frame = 0;                              // the collect it was drawn for; 0: none
    };
    void releaseShadowMaps();
    static void makeShadowMap(ShadowMap& map, int size, bool smooth);
    ShadowMap shadowMaps_[2];                                 // drawn in turn, one frame each
    int shadowWrite_ = 0;                                     // the map drawn this frame
    int shadowRead_ = 0;                                      // the map the scene reads this frame
    std::uint64_t shadowFrame_ = 0;                           // counts collect calls
    int shadowSize_ = 0;
    bool shadowsReady_ = false;
    bool shadowSmooth_ = false;
    std::map<std::pair<const Mesh*, bool>, std::unique_ptr<GpuMesh>> meshes_;   // by mesh and faceted
    std::map<std::string, std::shared_ptr<Texture2D>, std::less<>> textures_;
    std::shared_ptr<Texture2D> white_;
    std::vector<Item> opaque_, transparent_, casters_;
    std::vector<Instance> instances_;
};

} // namespace fw
