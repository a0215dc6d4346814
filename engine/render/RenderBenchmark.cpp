/*
 * Passes its two described settings to the benchmark scene builder as soon as the component is
 * created.
 */
#include "engine/render/RenderBenchmark.h"

#include "engine/render/RenderModule.h"

namespace fw {

void RenderBenchmark::describe(FieldVisitor& f) {
    Component::describe(f);
    f.field("meshes", meshes);
    f.field("effects", effects);
}

void RenderBenchmark::onCreate() {
    buildRenderBenchmarkScene(runtime(), meshes, effects);
}

} // namespace fw
