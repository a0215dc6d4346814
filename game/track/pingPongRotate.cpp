/*
 * Integrates an eased speed into a local Z angle, while a repeating call flips the target speed.
 */
#include "game/track/pingPongRotate.h"

#include "engine/reflect/Fields.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

void pingPongRotate::describe(fw::FieldVisitor& f) {
    Tovi::describe(f);
    f.field("InvokeTime", InvokeTime);
    f.field("rotateSpeed", rotateSpeed);
    f.field("catchUp", catchUp);
    f.field("catchUpSpeed", catchUpSpeed);
    f.field("rotar", rotar);
    // The name must match the string onStart passes to invokeRepeating.
    f.method("InverseSpeed", [this](std::string_view) { InverseSpeed(); });
}

void pingPongRotate::onStart() {
    invokeRepeating("InverseSpeed", InvokeTime.x, InvokeTime.y);
}

void pingPongRotate::frameTick() {
    const float dt = time().deltaTime();
    catchUp = fw::lerp(catchUp, rotateSpeed, dt * catchUpSpeed);
    rotar.z += catchUp * dt;
    thisTrans().setLocalEulerAngles(rotar);
}

void pingPongRotate::InverseSpeed() {
    rotateSpeed = -rotateSpeed;
    // catchUp is kept, so the object first moves on in the old direction from zero.
    rotar = fw::Vec3(0, 0, 0);
}
