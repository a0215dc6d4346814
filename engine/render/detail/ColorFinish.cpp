/*
 * Turns a ColorFinish into compile-time defines and uniform values for a shader. A uniform that
 * the defines compile out has location -1, which GL ignores, so all of them can be set without
 * checks.
 */
#include "engine/render/detail/ColorFinish.h"

#include <algorithm>
#include <cmath>

#include <epoxy/gl.h>

namespace fw {

std::string finishDefines(const ColorFinish& f) {
    std::string d;
    if (f.toneMap) d += "#define TONEMAP\n";
    if (f.grade) d += "#define GRADE\n";
    return d;
}

void setFinishUniforms(unsigned program, const ColorFinish& f, float width, float height) {
    auto at = [&](const char* name) { return glGetUniformLocation(program, name); };
    glUniform1f(at("uExposure"), f.exposure);
    glUniform1f(at("uContrast"), f.contrast);
    glUniform1f(at("uSaturation"), f.saturation);
    glUniform3f(at("uTint"), f.tint.r, f.tint.g, f.tint.b);
    glUniform1f(at("uVignette"), std::clamp(f.vignette, 0.0f, 1.0f));
    glUniform1f(at("uVignetteSmooth"), std::clamp(f.vignetteSmoothness, 0.01f, 1.0f));
    // With the height as unit, corner is the distance from the centre to a corner. Dividing by it
    // gives an offset from the centre length 1 at the corners: 16:9 has a corner of about 1.02 and
    // a scale of about (1.74, 0.98).
    const float aspect = width / std::max(height, 1.0f), corner = 0.5f * std::sqrt(aspect * aspect + 1);
    glUniform2f(at("uVignetteScale"), aspect / corner, 1 / corner);
}

} // namespace fw
