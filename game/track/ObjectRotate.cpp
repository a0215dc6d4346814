/*
 * Turns its object by speedVector times the frame time, so 90 degrees per second over 1/60 s gives
 * 1.5 degrees, unless the check prepared in onStart finds the turn unseen.
 */
#include "game/track/ObjectRotate.h"

#include "engine/reflect/Fields.h"
#include "engine/time/Time.h"

void ObjectRotate::describe(fw::FieldVisitor& f) {
    fw::Component::describe(f);
    f.field("speedVector", speedVector);
    fw::enumField(f, "space", space, {"Self", "World"});
}

void ObjectRotate::onStart() {
    sight_.look(*this, DecorationSight::Motion::Turn);
}

void ObjectRotate::frameTick() {
    if (!sight_.seen(*this)) return;
    turn_.apply(transform(), speedVector * time().deltaTime(), space);
}
