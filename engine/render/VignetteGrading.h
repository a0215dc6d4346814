#pragma once
// Image effect: colour grading (exposure, contrast, saturation, tint) and a vignette that
// darkens the picture's edges.
#include "engine/reflect/Fields.h"
#include "engine/render/ImageEffect.h"

namespace fw {

class VignetteGrading : public ImageEffect {
  public:
    float exposure = 1;       // multiplies the picture before tone mapping
    float contrast = 1.08f;   // around mid grey
    float saturation = 1.12f; // 0: grey, 1: unchanged
    Color tint{1, 1, 1, 1};   // multiplies the graded picture
    float vignette = 0.3f;    // darkening at the corners, 0 to 1
    float vignetteSmoothness = 0.55f;

    void describe(FieldVisitor& f) override;
};

} // namespace fw
