/*
 * Passes the base effect's fields, then the grading and vignette settings, to a visitor under
 * fixed names.
 */
#include "engine/render/VignetteGrading.h"

namespace fw {

void VignetteGrading::describe(FieldVisitor& f) {
    ImageEffect::describe(f);
    f.field("exposure", exposure);
    f.field("contrast", contrast);
    f.field("saturation", saturation);
    f.field("tint", tint);
    f.field("vignette", vignette);
    f.field("vignetteSmoothness", vignetteSmoothness);
}

} // namespace fw
