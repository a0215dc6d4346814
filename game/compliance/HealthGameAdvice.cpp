/*
 * The wait runs in a routine, so onStart returns at once; afterwards the whole game object goes,
 * not only this component.
 */
#include "game/compliance/HealthGameAdvice.h"

#include "engine/reflect/Fields.h"
#include "engine/scene/Runtime.h"
#include "engine/ui/UiImage.h"

void HealthGameAdvice::describe(fw::FieldVisitor& f) {
    f.field("healthAdviceImage", healthAdviceImage);
}

void HealthGameAdvice::onStart() {
    startRoutine(removeLater());
}

fw::Routine HealthGameAdvice::removeLater() {
    co_await fw::WaitSeconds{3};
    runtime().destroy(gameObject());
}
