/*
 * Computes an absolute position each frame tick from the stored start and the level clock, so
 * nothing accumulates and the frame rate does not alter the path.
 */
#include "game/track/TrignometricMovement.h"

#include <cmath>

#include "engine/reflect/Fields.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

void TrignometricMovement::describe(fw::FieldVisitor& f) {
    Tovi::describe(f);
    fw::enumField(f, "movementMode", movementMode, {"Horizontal", "Vertical", "Diagonal"});
    f.field("StartPosition", StartPosition);
    f.field("Frequency", Frequency);
    f.field("Distance", Distance);
    f.field("Position", Position);
}

void TrignometricMovement::onStart() {
    StartPosition = thisTrans().position();
}

void TrignometricMovement::frameTick() {
    // The wave follows level time, not the object's age. With Distance.x 2 and Frequency.x 1, dx
    // is about 2 at t = 1.57.
    const float t = static_cast<float>(time().timeSinceLevelLoad());
    const float dx = Distance.x * std::sin(t * Frequency.x);
    const float dy = Distance.y * std::sin(t * Frequency.y);
    // Axes outside the mode are pinned to the start, which undoes other movement along them.
    switch (movementMode) {
    case MovementMode::Horizontal:
        Position = {StartPosition.x + dx, StartPosition.y, StartPosition.z};
        break;
    case MovementMode::Vertical:
        Position = {StartPosition.x, StartPosition.y + dy, StartPosition.z};
        break;
    case MovementMode::Diagonal:
        Position = {StartPosition.x + dx, StartPosition.y + dy, StartPosition.z};
        break;
    }
    thisTrans().setPosition(Position);
}
