/*
 * Connects rendering to the rest of the engine: it registers the component classes, installs the
 * one Renderer of a runtime with its asset libraries, and fills a scene for benchmarking.
 * installRenderer() has to run before the scene is built if anything is to be drawn, since the
 * builder works without a renderer but then adds no materials.
 */
#include "engine/render/RenderModule.h"
#include "engine/render/TickSmoothing.h"

#include <array>
#include <cmath>

#include "engine/reflect/ClassRegistry.h"
#include "engine/render/Animator.h"
#include "engine/render/Bloom.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderBenchmark.h"
#include "engine/render/VignetteGrading.h"
#include "engine/scene/AssetStore.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneFile.h"

namespace fw {

void registerRenderComponents(ClassRegistry& classes) {
    classes.add<MeshRenderer>("MeshRenderer");
    classes.add<Camera>("Camera");
    classes.add<DirectionalLight>("DirectionalLight");
    classes.add<Bloom>("Bloom");
    classes.add<VignetteGrading>("VignetteGrading");
    classes.add<Animator>("Animator");
    classes.add<RenderBenchmark>("RenderBenchmark");
    classes.add<TickSmoothing>("TickSmoothing");
}

Renderer& installRenderer(Runtime& rt, const RenderOptions& options) {
    // A second call returns the renderer already there and ignores its options.
    if (Renderer* existing = rt.system<Renderer>()) return *existing;
    auto owned = std::make_unique<Renderer>(rt, options);
    // Taken before ownership moves to the runtime; the asset checks below capture this pointer
    // too, so they rely on the runtime keeping the system.
    Renderer* r = owned.get();
    rt.addSystem(std::move(owned));
    // A bad file is refused like a bad scene: running on without its materials would only move
    // the error to whichever scene names one, or hide it behind grey shapes.
    r->materials().load(rt.assets().path("materials/materials.json"), rt.assets().path("textures"));
    r->meshes().load(rt.assets().path("materials/meshes.json"));
    // Where frames are drawn from the start, the first one needs the textures' pictures.
    if (r->hasContext()) r->materials().prepareImages();
    // The three checks accept an empty name, meaning no asset, and ask the libraries at the time
    // of the call, so materials and meshes added later by code pass as well.
    rt.assets().setAssetCheck(AssetKind::Material,
                              [r](std::string_view n) { return n.empty() || r->materials().hasMaterial(n); });
    rt.assets().setAssetCheck(AssetKind::Mesh,
                              [r](std::string_view n) { return n.empty() || r->meshes().exists(n); });
    rt.assets().setAssetCheck(AssetKind::Texture,
                              [r](std::string_view n) { return n.empty() || r->materials().hasTexture(n); });
    return *r;
}

Renderer* rendererOf(Runtime& rt) {
    return rt.system<Renderer>();
}

void buildRenderBenchmarkScene(Runtime& rt, int meshes, bool effects) {
    GameObject& cam = rt.createObject("Main Camera");
    cam.setTag("MainCamera");
    cam.transform().setPosition({0, 6, -22});
    cam.transform().setEulerAngles({12, 0, 0});
    auto* camera = cam.addComponent<Camera>();
    camera->fieldOfView = 55;
    camera->allowHDR = effects;
    // Both effect components are added either way and merely disabled when effects are off, so the
    // scene has the same objects and components in both modes.
    cam.addComponent<Bloom>()->setEnabled(effects);
    cam.addComponent<VignetteGrading>()->setEnabled(effects);

    GameObject& sun = rt.createObject("Sun");
    sun.transform().setEulerAngles({50, -30, 0});
    sun.addComponent<DirectionalLight>();

    Renderer* r = rendererOf(rt);
    // The benchmark's materials, so that it runs the same whatever the asset folder holds.
    static const std::array<std::pair<const char*, Color>, 6> kColours{{
        {"Bench Grass", {0.42f, 0.68f, 0.3f, 1}},
        {"Bench Rock", {0.55f, 0.53f, 0.5f, 1}},
        {"Bench Red", {0.86f, 0.3f, 0.25f, 1}},
        {"Bench Yellow", {0.95f, 0.78f, 0.3f, 1}},
        {"Bench Blue", {0.3f, 0.5f, 0.85f, 1}},
        {"Bench Wood", {0.6f, 0.42f, 0.26f, 1}},
    }};
    // This has to come before the setMaterial() calls below, which look their names up at once.
    if (r)
        for (const auto& [name, colour] : kColours) {
            auto m = std::make_shared<Material>(name);
            m->setColor(colour);
            r->materials().add(m);
        }

    GameObject& ground = rt.createObject("Ground");
    // The plane is 10 x 10, so this makes the ground 300 x 300.
    ground.transform().setLocalScale({30, 1, 30});
    auto* g = ground.addComponent<MeshRenderer>();
    g->mesh.name = "Plane";
    g->setMaterial("Bench Grass");

    static const std::array<const char*, 6> kShapes{"Box", "Sphere", "Cylinder", "Capsule", "Cone", "Wedge"};
    const int columns = 25;
    for (int i = 0; i < meshes; ++i) {
        const int row = i / columns, col = i % columns;
        GameObject& o = rt.createObject("Mesh " + std::to_string(i));
        // Centres the 25 columns on x = 0, from -19.2 to 19.2. Rows run away from the camera,
        // starting at z = -4; 500 meshes make 20 rows, the last at about z = 30.2.
        const float x = (static_cast<float>(col) - (columns - 1) / 2.0f) * 1.6f;
        const float z = static_cast<float>(row) * 1.8f - 4;
        o.transform().setPosition({x, 0.5f + 0.25f * static_cast<float>(i % 3), z});
        // 37 and 360 share no factor, so 360 meshes in a row each get a different angle.
        o.transform().setEulerAngles({0, static_cast<float>((i * 37) % 360), 0});
        o.transform().setLocalScale(Vec3(0.8f));
        auto* mr = o.addComponent<MeshRenderer>();
        mr->mesh.name = kShapes[static_cast<std::size_t>(i) % kShapes.size()];
        // i * 7 alone equals i modulo 6, which would tie each shape to one colour. Adding i / 5
        // shifts the pairing: mesh 0 is a grass box, mesh 6 a rock one (43 % 6 = 1).
        mr->setMaterial(kColours[static_cast<std::size_t>(i * 7 + i / 5) % kColours.size()].first);
    }
}

} // namespace fw
