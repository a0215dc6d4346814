/*
 * Overwrites local Y each frame tick with noise sampled along the level clock.
 */
#include "game/track/smoothRandomNoise.h"

#include "engine/app/Noise.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"

void smoothRandomNoise::describe(fw::FieldVisitor& f) {
    fw::Component::describe(f);
    f.field("thisTrans", thisTrans);
    f.field("perlinVal", perlinVal);
}

void smoothRandomNoise::onStart() {
    thisTrans = &gameObject();
}

void smoothRandomNoise::frameTick() {
    if (!thisTrans) return;
    const float t = static_cast<float>(time().timeSinceLevelLoad());
    // Noise from 0 to 1 maps to -0.25 to 0.25, so 0.75 gives 0.125.
    perlinVal = 0.25f * (2.0f * fw::perlinNoise(0, t) - 1.0f);
    fw::Transform& tr = thisTrans->transform();
    // Read afresh so that X and Z keep movement made elsewhere.
    const fw::Vec3 p = tr.localPosition();
    tr.setLocalPosition(fw::Vec3(p.x, perlinVal, p.z));
}
