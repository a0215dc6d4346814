/*
 * Turns two per-second rates into a step for each frame, moving first and turning second. The turn
 * is dropped when nothing moves and DecorationSight, set up in onStart, finds that it would go
 * unseen.
 */
#include "game/track/AutoMoveAndRotate.h"

#include "engine/reflect/Fields.h"
#include "engine/time/Time.h"

void AutoMoveAndRotate::describe(fw::FieldVisitor& f) {
    fw::Component::describe(f);
    moveUnitsPerSecond.describe(f, "moveUnitsPerSecond");
    rotateDegreesPerSecond.describe(f, "rotateDegreesPerSecond");
    f.field("ignoreTimescale", ignoreTimescale);
    f.field("m_LastRealTime", m_LastRealTime);
}

void AutoMoveAndRotate::onStart() {
    // The baseline for the first real-time step; from 0, that step would span all the time since
    // start-up.
    m_LastRealTime = static_cast<float>(time().unscaledTime());
    sight_.look(*this, DecorationSight::Motion::Turn);
}

void AutoMoveAndRotate::frameTick() {
    float d = time().deltaTime();
    if (ignoreTimescale) {
        const float now = static_cast<float>(time().unscaledTime());
        d = now - m_LastRealTime;
        m_LastRealTime = now;
    }
    transform().translate(moveUnitsPerSecond.value * d, moveUnitsPerSecond.space);
    // A turn of its own axes steers the move along them; a spin in place may go unseen.
    const bool moves = moveUnitsPerSecond.value != fw::Vec3(0, 0, 0);
    if (!moves && !sight_.seen(*this)) return;
    turn_.apply(transform(), rotateDegreesPerSecond.value * d, rotateDegreesPerSecond.space);
}
