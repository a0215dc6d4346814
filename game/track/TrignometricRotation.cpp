/*
 * Adds a relative turn each frame tick while the object counts as seen, built from a sine of the
 * level clock plus the start angle.
 */
#include "game/track/TrignometricRotation.h"

#include <cmath>

#include "engine/reflect/Fields.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

void TrignometricRotation::describe(fw::FieldVisitor& f) {
    Tovi::describe(f);
    f.field("Rotation", Rotation);
    f.field("Speed", Speed);
    f.field("Frequency", Frequency);
    f.field("startingRotation", startingRotation);
}

void TrignometricRotation::onStart() {
    startingRotation = thisTrans().eulerAngles();
    sight_.look(*this, DecorationSight::Motion::Turn);
}

void TrignometricRotation::frameTick() {
    // Turns add up, so those skipped here are not made up later.
    if (!sight_.seen(*this)) return;
    const float t = static_cast<float>(time().timeSinceLevelLoad());
    // Most sway about one axis; a still axis needs no sine.
    for (int i = 0; i < 3; ++i)
        Rotation[i] = (Speed[i] == 0 ? 0 : Speed[i] * std::sin(t * Frequency[i])) + startingRotation[i];
    // With Speed 0 and a start of 2 degrees on one axis, 60 ticks add 120.
    turn_.apply(thisTrans(), Rotation, fw::Space::Self);
}
