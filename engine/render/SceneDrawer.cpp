/*
 * Draws the 3D scene with instanced OpenGL calls: shadows, opaque parts, sky, then transparent
 * parts. Per frame, prepareShadowMap() comes first, then collect(), which culls the renderers and
 * sorts their parts into lists, then drawShadows() and drawScene(), which both send those lists
 * through drawRuns(). Meshes, textures and shader variants are made when first needed and cached
 * until release(), which must run while the context exists. Two shadow maps take turns, so that a
 * frame may read the one drawn for the frame before.
 */
#include "engine/render/SceneDrawer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <tuple>

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/render/Camera.h"
#include "engine/render/ColorFinish.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderSources.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/GameObject.h"

namespace fw {
namespace {








// Drops the alpha.
Vec3 rgb(const Color& c) { return {c.r, c.g, c.b}; }

// Six planes with their normals pointing inwards: a point is inside when the dot product with xyz,
// plus w, is not negative for any of them.
struct Planes {
    Vec4 p[6];
};

// A point is in view when its clip x, y and z lie between -w and w. Each of these six conditions
// is a sum or difference of two matrix rows, which gives the planes directly in world space. The
// near plane is row 3 plus row 2 because depth runs from -1 to 1 here, as in the _NO projections
// used below.
Planes frustumPlanes(const Mat4& m) {
    // glm stores columns, so a row is gathered from four of them.
    auto row = [&](int i) { return Vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    Planes out;
    out.p[0] = row(3) + row(0);
    out.p[1] = row(3) - row(0);
    out.p[2] = row(3) + row(1);
    out.p[3] = row(3) - row(1);
    out.p[4] = row(3) + row(2);
    out.p[5] = row(3) - row(2);
    // Unit normals turn the plane equation into a distance in world units, which sphereInside()
    // compares with a radius.
    for (auto& p : out.p) p /= glm::length(Vec3(p));
    return out;
}

// Rejects a sphere only when it lies wholly outside one plane. With radius 2, a centre 1 unit
// outside is kept and one 3 units outside is dropped. Near a corner a sphere that is really
// outside can pass, which costs a draw but loses nothing.
bool sphereInside(const Planes& planes, const Vec3& c, float r) {
    for (const auto& p : planes.p)
        if (glm::dot(Vec3(p), c) + p.w < -r) return false;
    return true;
}

// Whether a sphere swept from a to b can touch the inside of the planes.
bool sweptSphereInside(const Planes& planes, const Vec3& a, const Vec3& b, float r) {
    // Along a straight path the distance to a plane is greatest at one of the ends, so testing the
    // larger of the two covers the whole sweep.
    for (const auto& p : planes.p)
        if (std::max(glm::dot(Vec3(p), a), glm::dot(Vec3(p), b)) + p.w < -r) return false;
    return true;
}

// How far along the light a shadow is followed to see whether it falls into view: enough for
// the tallest scenery on the ground under a low sun.
constexpr float kShadowReach = 40;

} // namespace

// ---- data ----------------------------------------------------------------------------------

struct SceneDrawer::GpuMesh {
    // The struct does not delete these names itself; SceneDrawer::release() does, while the
    // context exists.
    GLuint vao = 0, vbo = 0, ibo = 0;
    // A sphere around the mesh's bounding box, in the mesh's own space; collect() moves it into
    // the world.
    Vec3 centre{0, 0, 0};
    float radius = 0;
    std::vector<SubMesh> subMeshes;
};

namespace {

// Makes the buffers and a vertex array that remembers them. Attributes 0 to 2 come from the mesh,
// one value per vertex; 3 to 13 are reserved for the per-instance data, whose pointers drawRuns()
// sets.
void upload(const std::vector<MeshVertex>& vertices, const std::vector<std::uint32_t>& indices,
            GLuint& vao, GLuint& vbo, GLuint& ibo) {
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glGenBuffers(1, &ibo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(MeshVertex)), vertices.data(), GL_STATIC_DRAW);
    // The vertex array records this binding, so the index buffer has to be bound while the vertex
    // array is, and must not be unbound before it.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
    // Eleven slots: four columns of the model matrix, three of the normal matrix, then colour,
    // tint, emission and tiling. The divisor of 1 moves them on once per instance instead of once
    // per vertex.
    for (GLuint a = 3; a <= 13; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
}

} // namespace

// Prepares a mesh for light computed once per face: each triangle gets a last corner of its own
// that carries the face's normal. Triangles keep their order and number, so part ranges measured
// on the source mesh still fit. The vertex array grows by one for each triangle whose three
// corners are all spoken for.
FacetedMesh facetedCorners(const Mesh& mesh) {
    FacetedMesh out;
    out.vertices = mesh.vertices;
    out.indices.reserve(mesh.indices.size());
    // True for a vertex that some triangle already ends at and whose normal therefore belongs to
    // that face.
    std::vector<bool> taken(out.vertices.size(), false);
    // One or two indices left over at the end form no triangle and are dropped.
    for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        std::uint32_t tri[3] = {mesh.indices[t], mesh.indices[t + 1], mesh.indices[t + 2]};
        const Vec3 face = glm::cross(mesh.vertices.at(tri[1]).position - mesh.vertices.at(tri[0]).position,
                                     mesh.vertices.at(tri[2]).position - mesh.vertices.at(tri[0]).position);
        const float length = glm::length(face);
        // The triangle ends at a corner no other triangle ends at (turning the corners keeps the
        // winding): flat inputs come from a triangle's last corner. When all three are taken,
        // the first is copied.
        int lead = -1;
        for (int k = 0; k < 3 && lead < 0; ++k)
            if (!taken[tri[k]]) lead = k;
        if (lead < 0) {
            // The copy keeps position and uv, so the shape does not change. Both vectors grow
            // together, so that an index means the same vertex in each.
            out.vertices.push_back(out.vertices[tri[0]]);
            taken.push_back(false);
            tri[0] = static_cast<std::uint32_t>(out.vertices.size() - 1);
            lead = 0;
        }
        // Turns the lead corner to the end: for corners a, b, c, lead 0 gives b, c, a, lead 1
        // gives c, a, b, and lead 2 leaves them alone.
        std::rotate(tri, tri + (lead + 1) % 3, tri + 3);
        taken[tri[2]] = true;
        // A triangle without area has no direction; its corner keeps the normal it had, which
        // avoids a division by zero.
        if (length > 0) out.vertices[tri[2]].normal = face / length;
        out.indices.insert(out.indices.end(), tri, tri + 3);
    }
    return out;
}

// What the vertex shader gets per drawn part. It goes to the card byte for byte, 39 floats or 156
// bytes, so a change here must be matched by the attribute slots in upload() and the pointers in
// drawRuns().
struct SceneDrawer::Instance {
    float model[16];
    float normal[9];
    float color[4];
    float tint[4];
    float emission[4];   // w: 1 when the part receives shadows
    float tiling[2];
};

// One part of one renderer, waiting to be drawn. The fields in key() decide which parts can share
// a draw call; what may differ within a call belongs in the instance data.
struct SceneDrawer::Item {
    GpuMesh* mesh = nullptr;
    std::uint32_t first = 0, count = 0;
    const Texture2D* mainTex = nullptr;
    const Texture2D* mask = nullptr;
    bool flat = true;
    bool mirrored = false;
    // Distance along the camera's forward axis, used for sorting only.
    float depth = 0;
    Instance instance{};

    bool faceLit = false;
    // The count is not part of the key: drawRuns() takes it from the first item of a run, so parts
    // with equal mesh and first index must have equal counts.
    auto key() const { return std::tie(mesh, first, mainTex, mask, flat, faceLit, mirrored); }
    bool sameRun(const Item& o) const { return key() == o.key(); }
};

// Gathers the camera's and the light's settings into plain values for one frame, so that culling
// and all passes work from the same numbers. Either pointer may be null. Out-of-range settings are
// pulled into range here, and the later steps rely on that.
FrameView makeFrameView(const Camera* camera, const DirectionalLight* light, float aspect) {
    FrameView v;
    v.aspect = aspect;
    if (camera) {
        v.view = camera->viewMatrix();
        v.projection = camera->projectionMatrix(aspect);
        const Transform& t = camera->transform();
        v.cameraPosition = t.position();
        v.cameraForward = t.forward();
        v.nearClip = std::max(camera->nearClip, 1e-3f);
        // The far distance is kept just beyond the near one, so the slice that collect() fits the
        // shadow map to has some depth.
        v.farClip = std::max(camera->farClip, v.nearClip * 1.001f);
        // At 180 degrees the tangent of the half angle, from which the sky's rays and the shadow
        // slice are built, would have no finite value.
        v.fieldOfView = std::clamp(camera->fieldOfView, 1.0f, 179.0f);
        v.sky = camera->clearMode == ClearMode::Sky;
        v.background = camera->backgroundColor;
        v.skyTop = camera->skyTopColor;
        v.skyHorizon = camera->skyHorizonColor;
        v.ground = camera->groundColor;
        // Fog whose end does not lie beyond its start has no usable range and is switched off.
        v.fog = camera->fog && camera->fogEnd > camera->fogStart;
        v.fogColor = camera->fogColor;
        v.fogStart = camera->fogStart;
        v.fogEnd = camera->fogEnd;
    } else {
        // No camera: a plain dark picture, as an engine without a camera shows.
        v.projection = glm::perspectiveLH_NO(glm::radians(60.0f), aspect, 0.3f, 1000.0f);
        // Makes drawScene() fill the picture with the plain background colour.
        v.sky = false;
    }
    v.viewProjection = v.projection * v.view;
    if (light) {
        v.light = true;
        v.lightDirection = light->direction();
        v.lightColor = rgb(light->color) * light->intensity;
        v.ambientSky = rgb(light->ambientSky);
        v.ambientGround = rgb(light->ambientGround);
        // Shadows of no strength would not be seen, so the map is not drawn for them either.
        v.shadows = light->shadows && light->shadowStrength > 0;
        v.shadowStrength = std::clamp(light->shadowStrength, 0.0f, 1.0f);
        v.shadowDistance = std::max(light->shadowDistance, 1.0f);
    }
    return v;
}

SceneDrawer::SceneDrawer() = default;

// Does not call release(): that has to happen earlier, while the GL context exists.
SceneDrawer::~SceneDrawer() = default;

// Keeps the address of sources, from which later variants are compiled, so they must outlive this
// object. Stops at the first failure with the reason in error; release() may be called after that
// too.
bool SceneDrawer::init(std::weak_ptr<const void> context, const ShaderSources& sources, std::string& error) {
    context_ = std::move(context);
    sources_ = &sources;
    const std::string depthVertex = sources.get("instance_inputs.glsl") + sources.get("shadow_depth.vert");
    // The lit variants are built when first needed; this one proves the source compiles.
    if (!litVariant(kLight | kFog | kFlat)) {
        error = litError_;
        return false;
    }
    if (!depth_.build("shadow", depthVertex, sources.get("shadow_depth.frag"))) {
        error = depth_.error();
        return false;
    }
    // Compiled now for the same reason, so that a fault in the sky's source is reported at the
    // start. Sky and lit variants share litError_.
    if (!skyVariant(kSun)) {
        error = litError_;
        return false;
    }
    // An empty vertex array for the sky, whose triangle has no vertex data; a core profile does
    // not draw without one bound.
    glGenVertexArrays(1, &skyVao_);
    glGenBuffers(1, &instanceVbo_);
    // One white pixel, bound wherever a part has no texture or mask of its own.
    const std::uint8_t white[4] = {255, 255, 255, 255};
    white_ = std::make_shared<Texture2D>(white, 1, 1, false, context_);
    return true;
}

// Deletes the GL objects and empties the caches, and therefore needs the context to be current.
// Names and sizes go back to zero, so a second call finds nothing left to delete.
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
    // With the size at zero, the next prepareShadowMap() that wants a map makes new ones.
    shadowSize_ = 0;
    instanceCapacity_ = 0;
    for (auto& [bits, v] : lit_) v->program.release();
    lit_.clear();
    depth_.release();
    for (auto& [bits, v] : sky_) v->program.release();
    sky_.clear();
}

// Uploads a mesh on first use and returns the same GPU copy from then on. The key is the mesh's
// address, with plain and faceted copies kept apart, so later changes to the mesh's data are not
// seen. The returned pointer holds until release(), even as the cache grows, since each entry is
// allocated separately.
SceneDrawer::GpuMesh* SceneDrawer::gpuMesh(const Mesh* mesh, bool faceted) {
    const auto key = std::make_pair(mesh, faceted);
    auto it = meshes_.find(key);
    if (it != meshes_.end()) return it->second.get();
    auto g = std::make_unique<GpuMesh>();
    if (faceted) {
        const FacetedMesh f = facetedCorners(*mesh);
        upload(f.vertices, f.indices, g->vao, g->vbo, g->ibo);
    } else {
        upload(mesh->vertices, mesh->indices, g->vao, g->vbo, g->ibo);
    }
    // Half the diagonal of the bounding box: a box of 2 by 2 by 2 gives about 1.73. Faceting moves
    // no vertex, so both copies get the same sphere.
    g->centre = (mesh->boundsMin + mesh->boundsMax) * 0.5f;
    g->radius = glm::length(mesh->boundsMax - mesh->boundsMin) * 0.5f;
    g->subMeshes = mesh->subMeshes;
    GpuMesh* raw = g.get();
    meshes_.emplace(key, std::move(g));
    return raw;
}

// Returns nullptr for an empty or unknown name, and drawRuns() then binds the white texture. The
// answer is cached either way, so an image that turns up later under a name already asked for is
// not picked up before release().
const Texture2D* SceneDrawer::texture(MaterialLibrary& materials, const std::string& name) {
    if (name.empty()) return nullptr;
    auto it = textures_.find(name);
    if (it == textures_.end()) {
        std::shared_ptr<Texture2D> t;
        if (const Image* img = materials.image(name))
            t = std::make_shared<Texture2D>(img->rgba.data(), img->width, img->height, true, context_);
        it = textures_.emplace(name, std::move(t)).first;   // unknown names are remembered as none
    }
    return it->second.get();
}

// Builds the frame's three draw lists. It first fits the light's view to what the camera sees,
// then tests every running renderer against the camera and the light, and finally sorts. A
// renderer can land in the caster list, in the drawn lists, in both or in neither.
void SceneDrawer::collect(const std::vector<MeshRenderer*>& renderers, MeshLibrary& meshes, MaterialLibrary& materials,
                          const FrameView& view, const QualityLevel& level, RenderStats& stats) {
    opaque_.clear();
    transparent_.clear();
    casters_.clear();
    const Planes camera = frustumPlanes(view.viewProjection);

    // The shadow map covers the part of the view up to shadowDistance: the sphere around that
    // slice of the frustum, in steps of whole texels so that shadows do not crawl as the
    // camera moves.
    shadowsReady_ = false;
    // Numbers the frames. drawShadows() stamps the map it fills with this number, which lets
    // drawScene() tell this frame's map, the previous frame's and an older one apart.
    ++shadowFrame_;
    // Alternates between 0 and 1, so the map drawn last time stays untouched while this one is
    // written.
    shadowWrite_ = 1 - shadowWrite_;
    ShadowMap& map = shadowMaps_[shadowWrite_];
    Planes lightPlanes{};
    if (view.light && view.shadows && map.fbo) {
        const float farZ = std::min(view.shadowDistance, view.farClip);
        // Half the view's height and width at distance 1. With 90 degrees and an aspect of 1.5
        // they are 1 and 1.5, so at depth 10 a corner lies 15 to the side and 10 up.
        const float ty = std::tan(glm::radians(view.fieldOfView) * 0.5f), tx = ty * view.aspect;
        const Mat4 camToWorld = glm::inverse(view.view);
        Vec3 corners[8];
        int k = 0;
        // The eight corners of the slice, near ones first, taken from view space to world space.
        for (float z : {view.nearClip, farZ})
            for (float sx : {-1.0f, 1.0f})
                for (float sy : {-1.0f, 1.0f}) corners[k++] = Vec3(camToWorld * Vec4(sx * tx * z, sy * ty * z, z, 1));
        Vec3 centre(0);
        for (const auto& c : corners) centre += c / 8.0f;
        float radius = 0;
        for (const auto& c : corners) radius = std::max(radius, glm::length(c - centre));
        // Rounding up keeps the radius from wavering with the rounding errors of a turning camera.
        // The texel size follows from it and has to stay the same for the snapping below to work.
        radius = std::ceil(radius);
        const Vec3 dir = view.lightDirection;
        // A light from straight above would be parallel to the usual up vector, which leaves the
        // view matrix undefined; the z axis takes its place.
        const Vec3 up = std::abs(dir.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
        // Placed at the origin, this matrix only rotates, so the texel grid stays fixed in the
        // world while the camera moves.
        const Mat4 lightView = glm::lookAtLH(Vec3(0), dir, up);
        Vec3 c = Vec3(lightView * Vec4(centre, 1));
        // A radius of 32 with a map of 2048 gives 64 / 2048 = 0.03125 world units per texel.
        const float texel = 2 * radius / static_cast<float>(shadowSize_);
        // Rounds the centre down to whole texels; the map then shifts in full steps and a still
        // edge falls on the same texels in each frame.
        c.x = std::floor(c.x / texel) * texel;
        c.y = std::floor(c.y / texel) * texel;
        const float behind = 80;   // casters between the light and the slice still cast
        const Mat4 ortho = glm::orthoLH_NO(c.x - radius, c.x + radius, c.y - radius, c.y + radius, c.z - radius - behind,
                                           c.z + radius);
        map.viewProjection = ortho * lightView;
        map.texelWorld = texel;
        // Taken from the extended box, so that culling keeps the casters standing before the
        // slice.
        lightPlanes = frustumPlanes(map.viewProjection);
        shadowsReady_ = true;
    }

    for (MeshRenderer* r : renderers) {
        if (!r->isRunning()) continue;
        const Mesh* mesh = r->meshData();
        if (!mesh || mesh->indices.empty()) continue;
        // Done before culling, because the bounding sphere is stored with the GPU copy; an unseen
        // mesh is uploaded too.
        GpuMesh* g = gpuMesh(mesh);
        const Mat4 model = r->transform().localToWorld();
        const glm::mat3 m3(model);
        // The largest of the three axis scales, so that the sphere still encloses a mesh stretched
        // unevenly: scales of 1, 3 and 2 give 3.
        const float scale = std::max({glm::length(m3[0]), glm::length(m3[1]), glm::length(m3[2])});
        const Vec3 centre = Vec3(model * Vec4(g->centre, 1));
        const float radius = g->radius * scale;
        const bool visible = sphereInside(camera, centre, radius);
        // A caster counts when it is in the map and its shadow can fall into the view.
        const bool caster = shadowsReady_ && r->castShadows && sphereInside(lightPlanes, centre, radius) &&
                            sweptSphereInside(camera, centre, centre + view.lightDirection * kShadowReach, radius);
        if (!visible && !caster) {
            stats.culled += static_cast<int>(g->subMeshes.size());
            continue;
        }
        // A negative determinant means that the transform mirrors the mesh, which turns its
        // triangles' winding round; drawRuns() swaps the front face for such parts.
        const bool mirrored = glm::determinant(m3) < 0;
        const Mesh* coarse = r->coarseMeshData();
        if (caster) {
            // Shadows are drawn from the coarse cut of the mesh: only their outline matters.
            GpuMesh* gs = gpuMesh(coarse ? coarse : mesh);
            for (const SubMesh& s : gs->subMeshes) {
                const Material& mat = r->drawnMaterial(s.slot);
                // Skipped per part, so one mesh can have a solid part that casts and a transparent
                // one that does not.
                if (!mat.castShadows || mat.transparent) continue;
                Item it;
                it.mesh = gs;
                it.first = s.firstIndex;
                it.count = s.indexCount;
                it.mirrored = mirrored;
                // Shadows need just the position. Textures and shading flags keep their defaults,
                // so casters group by mesh, part and mirroring alone.
                std::memcpy(it.instance.model, glm::value_ptr(model), sizeof(it.instance.model));
                casters_.push_back(it);
            }
        }
        if (!visible) {
            // A renderer that only casts a shadow into the view still counts as culled, since none
            // of its parts is seen.
            stats.culled += static_cast<int>(g->subMeshes.size());
            continue;
        }
        // The inverse transpose keeps normals at right angles to their surface when the scale is
        // uneven.
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(m3));
        // Measured at the centre of the mesh, so all its parts share one depth.
        const float depth = glm::dot(centre - view.cameraPosition, view.cameraForward);
        // The coarse cut has the same parts in the same material slots, only fewer triangles.
        const Mesh* drawnMesh = level.coarseMeshes && coarse ? coarse : mesh;
        GpuMesh* drawn = gpuMesh(drawnMesh);
        for (const SubMesh& s : drawn->subMeshes) {
            const Material& mat = r->drawnMaterial(s.slot);
            Item it;
            // Faceted corners keep the triangles in their order, so the part's range stays.
            it.faceLit = level.faceLighting && mat.flat;
            // The faceted copy is made from whichever mesh was chosen above, coarse or full.
            it.mesh = it.faceLit ? gpuMesh(drawnMesh, true) : drawn;
            it.first = s.firstIndex;
            it.count = s.indexCount;
            it.mainTex = texture(materials, mat.mainTexture());
            it.mask = texture(materials, mat.getTexture("_mask3"));
            // A flat material uses one way or the other: with lighting per face the ordinary flat
            // variant is left off.
            it.flat = mat.flat && !it.faceLit;
            it.mirrored = mirrored;
            it.depth = depth;
            std::memcpy(it.instance.model, glm::value_ptr(model), sizeof(it.instance.model));
            std::memcpy(it.instance.normal, glm::value_ptr(normalMatrix), sizeof(it.instance.normal));
            const Color c = mat.color(), t = mat.getColor("_TintColor");
            // A material without an emission colour glows with nothing. The colour's alpha is not
            // passed on, because its slot carries the shadow flag.
            const Color e = mat.hasProperty("_EmissionColor") ? mat.getColor("_EmissionColor") : Color{0, 0, 0, 0};
            const float color[4] = {c.r, c.g, c.b, c.a}, tint[4] = {t.r, t.g, t.b, t.a};
            const float emission[4] = {e.r, e.g, e.b, r->receiveShadows ? 1.0f : 0.0f};
            std::memcpy(it.instance.color, color, sizeof(color));
            std::memcpy(it.instance.tint, tint, sizeof(tint));
            std::memcpy(it.instance.emission, emission, sizeof(emission));
            it.instance.tiling[0] = mat.tiling.x;
            it.instance.tiling[1] = mat.tiling.y;
            (mat.transparent ? transparent_ : opaque_).push_back(it);
        }
    }
    // Opaque parts by run, near ones first inside a run (the depth test then saves shading);
    // transparent ones far to near.
    std::sort(opaque_.begin(), opaque_.end(), [](const Item& a, const Item& b) {
        // Equal keys must end up side by side, since drawRuns() joins neighbours only. Depth
        // decides just inside such a group.
        if (a.key() != b.key()) return a.key() < b.key();
        return a.depth < b.depth;
    });
    std::sort(casters_.begin(), casters_.end(), [](const Item& a, const Item& b) { return a.key() < b.key(); });
    // Parts of one renderer have equal depth; a stable sort keeps them in the order collected, so
    // they do not change places from frame to frame.
    std::stable_sort(transparent_.begin(), transparent_.end(), [](const Item& a, const Item& b) { return a.depth > b.depth; });
}

// Fills the one instance buffer with a list's data in list order, so that item i starts at byte i
// times the size of an Instance. It replaces what the previous pass put there, so a pass has to
// issue its draws before the next upload.
void SceneDrawer::uploadInstances(const std::vector<Item>& items) {
    instances_.clear();
    instances_.reserve(items.size());
    for (const Item& it : items) instances_.push_back(it.instance);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    const std::size_t bytes = instances_.size() * sizeof(Instance);
    // At least doubles when it grows: room for 10 instances, 1560 bytes, becomes 3120 when an 11th
    // is needed. The buffer does not shrink again.
    if (bytes > instanceCapacity_) instanceCapacity_ = std::max(bytes, instanceCapacity_ * 2);
    // Orphaning the buffer lets the driver keep the previous pass's data while it draws.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances_.data());
}

// Turns variant bits into the lines put before a shader's source, in the order of the table: kFog
// with kLight gives LIGHT, then FOG. A new bit needs an entry here to reach the shaders.
std::string SceneDrawer::defines(unsigned bits) {
    static const std::pair<unsigned, const char*> kNames[] = {
        {kMainTex, "MAIN_TEX"}, {kMask, "MASK"}, {kFlat, "FLAT"},        {kLight, "LIGHT"}, {kShadows, "SHADOWS"},
        {kPcf4, "PCF4"},        {kFog, "FOG"},   {kFinish, "FINISH"},    {kToneMap, "TONEMAP"}, {kGrade, "GRADE"},
        {kSun, "SUN"}, {kFaceLight, "FACE_LIGHT"}};
    std::string out;
    for (const auto& [bit, name] : kNames)
        if (bits & bit) out += std::string("#define ") + name + "\n";
    return out;
}

// Returns the sky program for these bits, built on first use. On failure the reason is in
// litError_, the result is nullptr and nothing is cached. Callers set its uniforms at every use,
// unlike those of the lit variants.
SceneDrawer::LitVariant* SceneDrawer::skyVariant(unsigned bits) {
    auto it = sky_.find(bits);
    if (it != sky_.end()) return it->second.get();
    auto v = std::make_unique<LitVariant>();
    // Only the sky's soft gradient needs dithering against banding.
    if (!v->program.build("sky", sources_->get("sky.vert"), sources_->get("finish.glsl") + sources_->get("sky.frag"),
                          defines(bits) + "#define DITHER\n")) {
        litError_ = v->program.error();
        return nullptr;
    }
    LitVariant* raw = v.get();
    sky_.emplace(bits, std::move(v));
    return raw;
}

// Returns the mesh program for these bits. It is compiled when a combination first appears, which
// can be in the middle of a frame. A failed build is not cached and gives nullptr, which makes
// useLit() fail and drawRuns() skip the run.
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

// Selects the program for a run: the bits shared by the whole frame joined with the run's own. It
// reads view_, finish_, frameBits_ and targetSize_, so it works only inside drawScene(), which
// sets them first.
bool SceneDrawer::useLit(unsigned runBits) {
    LitVariant* v = litVariant(frameBits_ | runBits);
    if (!v) return false;
    const ShaderProgram& p = v->program;
    // Comes before the uniforms, because glUniform calls act on the program in use.
    p.use();
    // A program keeps its uniforms, so a second run with the same variant in this frame needs no
    // more than the switch.
    if (v->frame == frame_) return true;
    // Once per frame and variant: the view, the light, the fog and the shadow map.
    v->frame = frame_;
    const FrameView& view = *view_;
    glUniformMatrix4fv(p.uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(view.viewProjection));
    glUniform3fv(p.uniform("uCameraPos"), 1, glm::value_ptr(view.cameraPosition));
    glUniform3fv(p.uniform("uLightDir"), 1, glm::value_ptr(view.lightDirection));
    glUniform3fv(p.uniform("uLightColor"), 1, glm::value_ptr(view.lightColor));
    // Without a light the scene still reads: ambient light of mid strength from everywhere.
    const Vec3 ambientSky = view.light ? view.ambientSky : Vec3(0.8f), ambientGround = view.light ? view.ambientGround : Vec3(0.6f);
    glUniform3fv(p.uniform("uAmbientSky"), 1, glm::value_ptr(ambientSky));
    glUniform3fv(p.uniform("uAmbientGround"), 1, glm::value_ptr(ambientGround));
    glUniform3f(p.uniform("uFogColor"), view.fogColor.r, view.fogColor.g, view.fogColor.b);
    const float s2 = view.fogStart * view.fogStart, e2 = view.fogEnd * view.fogEnd;
    // The range is handed over in squared distances: a start of 10 and an end of 50 give 100 and
    // 1/2400. The lower limit keeps the division finite.
    glUniform2f(p.uniform("uFogRange"), s2, 1.0f / std::max(e2 - s2, 1e-3f));
    glUniform1f(p.uniform("uShadowStrength"), view.shadowStrength);
    // The matrix must belong to the map whose texture drawScene() has bound, so both use
    // shadowRead_.
    const ShadowMap& shadow = shadowMaps_[shadowRead_];
    glUniformMatrix4fv(p.uniform("uLightViewProj"), 1, GL_FALSE, glm::value_ptr(shadow.viewProjection));
    glUniform1f(p.uniform("uShadowTexel"), shadowSize_ > 0 ? 1.0f / static_cast<float>(shadowSize_) : 0);
    // One and a half texels in world units, so the offset against self-shadowing grows with the
    // coarseness of the map.
    glUniform1f(p.uniform("uNormalBias"), shadow.texelWorld * 1.5f);
    // These units are fixed: drawScene() binds the shadow map to 0, and drawRuns() binds the
    // texture to 1 and the mask to 2.
    glUniform1i(p.uniform("uShadowMap"), 0);
    glUniform1i(p.uniform("uMainTex"), 1);
    glUniform1i(p.uniform("uMask"), 2);
    glUniform2f(p.uniform("uTargetSize"), targetSize_.x, targetSize_.y);
    if (finish_) setFinishUniforms(p.id(), *finish_, targetSize_.x, targetSize_.y);
    return true;
}

// Draws a sorted list with one instanced call per run of neighbours that agree in key(); 500 parts
// alike in key cost one call. In the shadow pass the caller has already selected the depth
// program, and no textures are touched. Otherwise the variant and the textures are chosen per run.
void SceneDrawer::drawRuns(const std::vector<Item>& items, bool shadowPass, RenderStats& stats) {
    if (items.empty()) return;
    uploadInstances(items);
    const auto stride = static_cast<GLsizei>(sizeof(Instance));
    // No combination of bits equals this value, so the first run always selects a program.
    unsigned bound = ~0u;
    std::size_t start = 0;
    while (start < items.size()) {
        std::size_t end = start + 1;
        while (end < items.size() && items[end].sameRun(items[start])) ++end;
        const Item& it = items[start];
        if (!shadowPass) {
            const unsigned bits = (it.mainTex ? kMainTex : 0u) | (it.mask ? kMask : 0u) | (it.flat ? kFlat : 0u) |
                                  (it.faceLit ? kFaceLight : 0u);
            if (bits != bound) {
                if (!useLit(bits)) {
                    // A variant that cannot be built costs its own parts only; the remaining runs
                    // are still drawn.
                    start = end;
                    continue;
                }
                bound = bits;
            }
            glActiveTexture(GL_TEXTURE1);
            // Something is bound even when the part has no texture, so the previous run's does not
            // stay on the unit.
            glBindTexture(GL_TEXTURE_2D, it.mainTex ? it.mainTex->glName() : white_->glName());
            glActiveTexture(GL_TEXTURE2);
            glBindTexture(GL_TEXTURE_2D, it.mask ? it.mask->glName() : white_->glName());
        }
        glBindVertexArray(it.mesh->vao);
        // The vertex array does not hold this binding, and the attribute pointers below attach to
        // whichever buffer is bound now.
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
        // The pointers start at the run's first instance, so the shader sees it as number 0: a run
        // that begins at item 3 starts at byte 468. A matrix takes one attribute slot per column.
        const std::size_t base = start * sizeof(Instance);
        for (int c = 0; c < 4; ++c)
            glVertexAttribPointer(static_cast<GLuint>(3 + c), 4, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(base + offsetof(Instance, model) + sizeof(float) * 4 * static_cast<std::size_t>(c)));
        for (int c = 0; c < 3; ++c)
            glVertexAttribPointer(static_cast<GLuint>(7 + c), 3, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(base + offsetof(Instance, normal) + sizeof(float) * 3 * static_cast<std::size_t>(c)));
        glVertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offsetof(Instance, color)));
        glVertexAttribPointer(11, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offsetof(Instance, tint)));
        glVertexAttribPointer(12, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offsetof(Instance, emission)));
        glVertexAttribPointer(13, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offsetof(Instance, tiling)));
        // Meshes wind outward-clockwise as seen in the left-handed view; a mirroring scale flips that.
        glFrontFace(it.mirrored ? GL_CCW : GL_CW);
        const auto count = static_cast<GLsizei>(end - start);
        glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(it.count), GL_UNSIGNED_INT,
                                reinterpret_cast<void*>(static_cast<std::size_t>(it.first) * sizeof(std::uint32_t)), count);
        // Shadow draws count as draw calls, but their instances and triangles stay out of the
        // figures.
        stats.drawCalls++;
        if (!shadowPass) {
            stats.instances += count;
            stats.triangles += static_cast<long long>(it.count / 3) * count;
        }
        start = end;
    }
    // Leaves no vertex array bound, so that later buffer bindings cannot alter a mesh's, and puts
    // back GL's default front face.
    glBindVertexArray(0);
    glFrontFace(GL_CCW);
}

void SceneDrawer::releaseShadowMaps() {
    for (ShadowMap& map : shadowMaps_) {
        if (map.fbo) glDeleteFramebuffers(1, &map.fbo);
        if (map.texture) glDeleteTextures(1, &map.texture);
        // Zeroes the names as well; collect() and drawShadows() take an fbo of 0 to mean that
        // there is no map.
        map = ShadowMap{};
    }
}

// Called in every frame, but works only when the size or the filtering changes; then both maps are
// made anew. A size of zero or less just frees them.
void SceneDrawer::prepareShadowMap(int size, bool smooth) {
    if (size == shadowSize_ && smooth == shadowSmooth_) return;
    shadowSmooth_ = smooth;
    releaseShadowMaps();
    shadowSize_ = size;
    shadowsReady_ = false;
    if (size <= 0) return;
    GLint previous = 0;
    // Making a map binds its own framebuffer, so the caller's is noted and bound again afterwards.
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
    for (ShadowMap& map : shadowMaps_) makeShadowMap(map, size, smooth);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
}

void SceneDrawer::makeShadowMap(ShadowMap& map, int size, bool smooth) {
    glGenTextures(1, &map.texture);
    glBindTexture(GL_TEXTURE_2D, map.texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    // A smooth map compares four texels per lookup and blends them; a hard one compares one.
    const GLint filter = smooth ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    // Beyond the map's edge the depth is "far", so nothing there is in shadow.
    const float border[4] = {1, 1, 1, 1};
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
    // Lookups return the result of comparing with the stored depth, not the depth itself: a point
    // no farther from the light than what was stored passes.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &map.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, map.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, map.texture, 0);
    // The framebuffer has depth only; without this GL would expect a colour attachment.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
}

// Fills this frame's map from the casters collect() chose, through the light's matrix it worked
// out. Does nothing when collect() fitted no map. The map is cleared and stamped even with no
// casters, so an empty list gives a scene without shadows rather than old ones.
void SceneDrawer::drawShadows(RenderStats& stats) {
    const int size = shadowSize_;
    ShadowMap& map = shadowMaps_[shadowWrite_];
    if (!shadowsReady_ || !map.fbo) return;
    map.frame = shadowFrame_;
    GLint previous = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, map.fbo);
    glViewport(0, 0, size, size);
    glEnable(GL_DEPTH_TEST);
    // Also needed for the clear, which leaves the depth alone while its writing is off.
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LEQUAL);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depth slightly away from the light, so that lit surfaces do not shade
    // themselves in speckles.
    glPolygonOffset(1.5f, 2.0f);
    depth_.use();
    glUniformMatrix4fv(depth_.uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(map.viewProjection));
    drawRuns(casters_, true, stats);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
}

// Draws the lists of the last collect() into the framebuffer bound by the caller, who has also set
// the viewport. The order matters: opaque parts first, so that the sky fills only what they leave,
// then transparent parts blended over both. With a finish, the shaders also do the colour work;
// lateShadows lets them read the previous frame's map.
void SceneDrawer::drawScene(const FrameView& view, const QualityLevel& level, const ColorFinish* finish, int width,
                            int height, bool lateShadows, RenderStats& stats) {
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);

    // Makes the per-frame uniforms of all lit variants out of date, so useLit() sets them again on
    // their next use.
    ++frame_;
    view_ = &view;
    // True only when drawShadows() has run since the last collect().
    const bool shadows = shadowsReady_ && shadowMaps_[shadowWrite_].frame == shadowFrame_;
    // The map drawn for the frame before, when there is one, is already finished: reading it
    // lets a software rasteriser draw this frame's map while the scene is being set up, rather
    // than wait for it. Things that move then cast a shadow one frame old.
    const int other = 1 - shadowWrite_;
    // In frame 8 a map stamped 7 is read. If the frame before drew no shadows, the other stamp is
    // older and this frame's map is used.
    shadowRead_ = lateShadows && shadowMaps_[other].frame + 1 == shadowFrame_ ? other : shadowWrite_;
    finish_ = finish;
    targetSize_ = Vec2(static_cast<float>(std::max(width, 1)), static_cast<float>(std::max(height, 1)));
    unsigned finishBits = 0;
    if (finish) finishBits = kFinish | (finish->toneMap ? kToneMap : 0u) | (finish->grade ? kGrade : 0u);
    // Bits common to all parts in this frame; drawRuns() adds those of the run. The softer shadow
    // lookup is a matter only where there are shadows.
    frameBits_ = (view.light ? kLight : 0u) | (view.fog ? kFog : 0u) | finishBits |
                 (view.light && shadows ? kShadows | (level.shadowTaps > 1 ? kPcf4 : 0u) : 0u);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, shadowMaps_[shadowRead_].texture);
    drawRuns(opaque_, false, stats);

    {
        // The sky, or the plain background colour drawn the same way so that it gets the same
        // finish, fills every pixel no mesh covered.
        glDepthMask(GL_FALSE);
        // The depth test stays on, so the meshes drawn before hide the sky. The sun needs both a
        // light and a sky.
        glDisable(GL_CULL_FACE);
        if (LitVariant* sky = skyVariant(finishBits | (view.light && view.sky ? kSun : 0u))) {
            const ShaderProgram& p = sky->program;
            p.use();
            // The world rays through the screen's right edge, top edge and centre.
            const glm::mat3 camToWorld = glm::mat3(glm::inverse(view.view));
            const float ty = std::tan(glm::radians(view.fieldOfView) * 0.5f), tx = ty * view.aspect;
            // Only the view's rotation is used, so moving the camera does not shift the sky. With
            // 90 degrees and an aspect of 1.5, the right ray is 1.5 long and the upper one 1.
            const Vec3 rayX = camToWorld * Vec3(tx, 0, 0), rayY = camToWorld * Vec3(0, ty, 0), rayZ = camToWorld * Vec3(0, 0, 1);
            glUniform3fv(p.uniform("uRayX"), 1, glm::value_ptr(rayX));
            glUniform3fv(p.uniform("uRayY"), 1, glm::value_ptr(rayY));
            glUniform3fv(p.uniform("uRayZ"), 1, glm::value_ptr(rayZ));
            // Without a sky all three colours are the background, which makes the gradient a flat
            // colour.
            const Color top = view.sky ? view.skyTop : view.background;
            const Color horizon = view.sky ? view.skyHorizon : view.background;
            const Color ground = view.sky ? view.ground : view.background;
            glUniform3f(p.uniform("uTop"), top.r, top.g, top.b);
            glUniform3f(p.uniform("uHorizon"), horizon.r, horizon.g, horizon.b);
            glUniform3f(p.uniform("uGround"), ground.r, ground.g, ground.b);
            // The light's direction points from the sun into the scene; the sky needs the way
            // towards the sun.
            const Vec3 sunDir = -view.lightDirection;
            glUniform3fv(p.uniform("uSunDir"), 1, glm::value_ptr(sunDir));
            glUniform3fv(p.uniform("uSunColor"), 1, glm::value_ptr(view.lightColor));
            glUniform2f(p.uniform("uTargetSize"), targetSize_.x, targetSize_.y);
            if (finish) setFinishUniforms(p.id(), *finish, targetSize_.x, targetSize_.y);
            glBindVertexArray(skyVao_);
            glDrawArrays(GL_TRIANGLES, 0, 3);
            glBindVertexArray(0);
            stats.drawCalls++;
        }
    }

    if (!transparent_.empty()) {
        // The sky pass switched culling off.
        glEnable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        // Colours blend by the part's alpha, while the alpha already in the target is kept.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
        // Transparent parts are tested against the opaque depth but write none, so they do not cut
        // each other out.
        glDepthMask(GL_FALSE);
        drawRuns(transparent_, false, stats);
        glDisable(GL_BLEND);
    }
    // Writing goes back on, because a later depth clear would do nothing without it.
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);
    // Both point to objects of the caller that may not outlive this call.
    view_ = nullptr;
    finish_ = nullptr;
}

} // namespace fw
