#pragma once
// The render module: its component classes and its system.
#include "engine/render/Renderer.h"

namespace fw {

class ClassRegistry;
class Runtime;

/// Registers MeshRenderer, Camera, DirectionalLight, Bloom, VignetteGrading, Animator and
/// RenderBenchmark.
void registerRenderComponents(ClassRegistry& classes);
/// Adds the Renderer (once) with the asset folder's materials and meshes, and makes scene files
/// check material, mesh and texture names against them. A bad materials or meshes file is
/// logged and leaves that library empty. Returns the renderer.
Renderer& installRenderer(Runtime& rt, const RenderOptions& options);
/// The runtime's renderer, or nullptr when none is installed.
Renderer* rendererOf(Runtime& rt);

/// Fills the current scene with the benchmark's 3D part: a main camera, a sun with shadows, a
/// ground and `meshes` lit meshes of mixed low-poly shapes and materials, all in view. The
/// camera carries Bloom and VignetteGrading as the game's scenes do; they (and high dynamic
/// range) are switched on only with `effects`, as the game does on large screens only.
void buildRenderBenchmarkScene(Runtime& rt, int meshes = 500, bool effects = false);

} // namespace fw
