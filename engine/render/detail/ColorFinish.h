#pragma once
// The last touch on a pixel's colour: exposure, tone mapping (high dynamic range), colour
// grading and vignette, then a little dither. Applied in the composite pass when image effects
// need one, otherwise straight in the scene's shaders, so that the picture needs no extra pass.
#include <string>

#include "engine/math/Math.h"

namespace fw {

struct ColorFinish {
    bool toneMap = false; // roll bright values off towards white (else clamp)
    bool grade = false;   // exposure, contrast, saturation, tint and vignette below
    float exposure = 1, contrast = 1, saturation = 1;
    Color tint{1, 1, 1, 1};
    float vignette = 0, vignetteSmoothness = 0.5f;
};

/// The shaders' `vec3 finishColor(vec3 c, vec2 uv)` (assets/shaders/finish.glsl; uv: place in
/// the picture, 0..1) honours the TONEMAP, GRADE and DITHER defines and the uniforms that
/// setFinishUniforms sets.

/// The defines for a finish ("#define TONEMAP\n" ...).
std::string finishDefines(const ColorFinish& f);
/// Sets the finish's uniforms on the program in use; width and height: the picture's size.
void setFinishUniforms(unsigned program, const ColorFinish& f, float width, float height);

} // namespace fw
