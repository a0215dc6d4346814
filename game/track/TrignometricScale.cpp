/*
 * Sets local scale outright from the level clock and the scale stored at start.
 */
#include "game/track/TrignometricScale.h"

#include <cmath>

#include "engine/reflect/Fields.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

void TrignometricScale::describe(fw::FieldVisitor& f) {
    Tovi::describe(f);
    f.field("ThisScale", ThisScale);
    f.field("Speed", Speed);
    f.field("Frequency", Frequency);
    f.field("startingScale", startingScale);
}

void TrignometricScale::onStart() {
    startingScale = thisTrans().localScale();
    sight_.look(*this, DecorationSight::Motion::Pulse);
}

void TrignometricScale::frameTick() {
    // Skipped ticks lose nothing: the next one computes the scale for its own time.
    if (!sight_.seen(*this)) return;
    const float t = static_cast<float>(time().timeSinceLevelLoad());
    // A start of 1 with Speed 0.2 stays within 0.8 to 1.2.
    for (int i = 0; i < 3; ++i)
        ThisScale[i] = Speed[i] * std::sin(t * Frequency[i]) + startingScale[i];
    thisTrans().setLocalScale(ThisScale);
}
