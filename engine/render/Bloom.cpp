/*
 * Adds the glow settings to the fields that ImageEffect registers, under their member names.
 */
#include "engine/render/Bloom.h"

namespace fw {

void Bloom::describe(FieldVisitor& f) {
    ImageEffect::describe(f);
    f.field("threshold", threshold);
    f.field("softKnee", softKnee);
    f.field("intensity", intensity);
    f.field("radius", radius);
}

} // namespace fw
