// Gathering a frame's drawn parts and shadow casters from the running mesh renderers, culled
// against the view and the shadow map, in the order they are drawn.
#include <algorithm>
#include <cstring>

#include <glm/gtc/type_ptr.hpp>

#include "engine/render/Material.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/detail/SceneDrawerItems.h"
#include "engine/scene/GameObject.h"

namespace fw {
namespace {

// How far along the light a shadow is followed to see whether it falls into view: enough for
// the tallest scenery on the ground under a low sun.
constexpr float kShadowReach = 40;

void copyMatrix(float* out, const Mat4& m) {
    std::memcpy(out, glm::value_ptr(m), sizeof(float) * 16);
}

} // namespace

void SceneDrawer::collect(const std::vector<MeshRenderer*>& renderers, MeshLibrary& meshes,
                          MaterialLibrary& materials, const FrameView& view, const QualityLevel& level,
                          RenderStats& stats) {
    opaque_.clear();
    transparent_.clear();
    casters_.clear();
    const Frustum camera = frustumOf(view.viewProjection);
    const Frustum light = fitShadowMap(view);
    for (MeshRenderer* r : renderers)
        if (r->isRunning()) collectRenderer(*r, materials, view, level, camera, light, stats);
    // Opaque parts by run, near ones first inside a run (the depth test then saves shading);
    // transparent ones far to near.
    std::sort(opaque_.begin(), opaque_.end(), [](const Item& a, const Item& b) {
        if (a.key() != b.key()) return a.key() < b.key();
        return a.depth < b.depth;
    });
    std::sort(casters_.begin(), casters_.end(),
              [](const Item& a, const Item& b) { return a.key() < b.key(); });
    std::stable_sort(transparent_.begin(), transparent_.end(),
                     [](const Item& a, const Item& b) { return a.depth > b.depth; });
}

void SceneDrawer::collectRenderer(MeshRenderer& r, MaterialLibrary& materials, const FrameView& view,
                                  const QualityLevel& level, const Frustum& camera, const Frustum& light,
                                  RenderStats& stats) {
    const Mesh* mesh = r.meshData();
    if (!mesh || mesh->indices.empty()) return;
    GpuMesh* g = gpuMesh(mesh);
    const Mat4 model = r.transform().localToWorld();
    const glm::mat3 m3(model);
    const float scale = std::max({glm::length(m3[0]), glm::length(m3[1]), glm::length(m3[2])});
    const Vec3 centre = Vec3(model * Vec4(g->centre, 1));
    const float radius = g->radius * scale;
    const bool visible = sphereInside(camera, centre, radius);
    // A caster counts when it is in the map and its shadow can fall into the view.
    const bool caster =
        shadowsReady_ && r.castShadows && sphereInside(light, centre, radius) &&
        sweptSphereInside(camera, centre, centre + view.lightDirection * kShadowReach, radius);
    const bool mirrored = glm::determinant(m3) < 0;
    if (caster) addCasters(r, model, mirrored);
    if (!visible) {
        stats.culled += static_cast<int>(g->subMeshes.size());
        return;
    }
    const float depth = glm::dot(centre - view.cameraPosition, view.cameraForward);
    addDrawn(r, materials, level, model, depth, mirrored);
}

void SceneDrawer::addCasters(MeshRenderer& r, const Mat4& model, bool mirrored) {
    // Shadows are drawn from the coarse cut of the mesh: only their outline matters.
    const Mesh* coarse = r.coarseMeshData();
    GpuMesh* g = gpuMesh(coarse ? coarse : r.meshData());
    for (const SubMesh& s : g->subMeshes) {
        const Material& mat = r.drawnMaterial(s.slot);
        if (!mat.castShadows || mat.transparent) continue;
        Item it;
        it.mesh = g;
        it.first = s.firstIndex;
        it.count = s.indexCount;
        it.mirrored = mirrored;
        copyMatrix(it.instance.model, model);
        casters_.push_back(it);
    }
}

void SceneDrawer::addDrawn(MeshRenderer& r, MaterialLibrary& materials, const QualityLevel& level,
                           const Mat4& model, float depth, bool mirrored) {
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(model)));
    // The coarse cut has the same parts in the same material slots, only fewer triangles.
    const Mesh* coarse = r.coarseMeshData();
    const Mesh* drawnMesh = level.coarseMeshes && coarse ? coarse : r.meshData();
    GpuMesh* drawn = gpuMesh(drawnMesh);
    for (const SubMesh& s : drawn->subMeshes) {
        const Material& mat = r.drawnMaterial(s.slot);
        Item it;
        // Faceted corners keep the triangles in their order, so the part's range stays.
        it.faceLit = level.faceLighting && mat.flat;
        it.mesh = it.faceLit ? gpuMesh(drawnMesh, true) : drawn;
        it.first = s.firstIndex;
        it.count = s.indexCount;
        it.mainTex = texture(materials, mat.mainTexture());
        it.mask = texture(materials, mat.getTexture("_mask3"));
        it.flat = mat.flat && !it.faceLit;
        it.mirrored = mirrored;
        it.depth = depth;
        copyMatrix(it.instance.model, model);
        std::memcpy(it.instance.normal, glm::value_ptr(normalMatrix), sizeof(it.instance.normal));
        const Color c = mat.color(), t = mat.getColor("_TintColor");
        const Color e =
            mat.hasProperty("_EmissionColor") ? mat.getColor("_EmissionColor") : Color{0, 0, 0, 0};
        const float color[4] = {c.r, c.g, c.b, c.a}, tint[4] = {t.r, t.g, t.b, t.a};
        const float emission[4] = {e.r, e.g, e.b, r.receiveShadows ? 1.0f : 0.0f};
        std::memcpy(it.instance.color, color, sizeof(color));
        std::memcpy(it.instance.tint, tint, sizeof(tint));
        std::memcpy(it.instance.emission, emission, sizeof(emission));
        it.instance.tiling[0] = mat.tiling.x;
        it.instance.tiling[1] = mat.tiling.y;
        (mat.transparent ? transparent_ : opaque_).push_back(it);
    }
}

} // namespace fw
