#pragma once
// Image effect: bright parts of the picture glow into their surroundings.
#include "engine/reflect/Fields.h"
#include "engine/render/ImageEffect.h"

namespace fw {

class Bloom : public ImageEffect {
  public:
    float threshold = 0.85f; // brightness where the glow starts
    float softKnee = 0.5f;   // how gently it starts (0: hard cut)
    float intensity = 0.6f;  // strength of the glow added back
    float radius = 1;        // spread; 1 is about a fiftieth of the picture's height

    void describe(FieldVisitor& f) override;
};

} // namespace fw
