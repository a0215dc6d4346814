#pragma once
// A component that fills its scene with the render benchmark's 3D part when created, so that a
// scene file (with the UI's texts and images beside it) can be the benchmark's scene.
#include "engine/reflect/Fields.h"
#include "engine/scene/Component.h"

namespace fw {

class RenderBenchmark : public Component {
  public:
    int meshes = 500;
    bool effects = false; // bloom, grading and high dynamic range on

    void describe(FieldVisitor& f) override;
    void onCreate() override; // buildRenderBenchmarkScene(runtime(), meshes, effects)
};

} // namespace fw
