#include "engine/render/detail/ColorFinish.h"

#include <algorithm>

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
    glUniform2f(at("uPictureSize"), width, height);
}

} // namespace fw
