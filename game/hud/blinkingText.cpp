/*
 * Switches a set of texts on and off together, by the sign of a sine whose phase grows with frame
 * time.
 */
#include "game/hud/blinkingText.h"

#include <cmath>

#include "engine/app/Random.h"
#include "engine/reflect/Fields.h"
#include "engine/time/Time.h"

void blinkingText::onStart() {
    timeCounter = 25.0f * static_cast<float>(random().range(4, 8));
}

void blinkingText::frameTick() {
    timeCounter += time().deltaTime() * modulationMul;
    // At 3 radians per second a full blink takes about 2.1 seconds, half of it visible.
    const bool on = std::sin(timeCounter) > 0;
    for (auto& t : targettext)
        if (t) t->setEnabled(on);
}

void blinkingText::describe(fw::FieldVisitor& f) {
    Component::describe(f);
    fw::refs(f, "targettext", targettext);
    f.field("timeCounter", timeCounter);
    f.field("modulationMul", modulationMul);
}
