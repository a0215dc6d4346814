/*
 * Turns held arrow keys or a gamepad stick into spin of the rider's body. The mode is read at
 * activation, so a preference changed during the ride waits for the next one. Each physics step
 * then adds a little angular velocity.
 */
#include "game/menus/TiltControl.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Input.h"
#include "engine/physics/RigidBody.h"
#include "engine/prefs/Preferences.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/time/Time.h"
#include "game/core/PrefKeys.h"
#include "game/menus/ControllerSelection.h"
#include "game/ride/PlayerController.h"

void TiltControl::onActivate() {
    tiltMode =
        prefs().getInt(PrefKeys::Controller, ControllerSelection::kTouch) == ControllerSelection::kTilt;
}

float TiltControl::leanInput() const {
    const fw::Input& in = input();
    float lean = in.gamepadStick().x;
    if (in.key(fw::Key::Left)) lean -= 1;
    if (in.key(fw::Key::Right)) lean += 1;
    // Stick and key together could reach 2, so the sum is cut to full lean; both arrows cancel
    // out.
    return std::clamp(lean, -1.0f, 1.0f);
}

void TiltControl::physicsTick() {
    if (!tiltMode) return;
    const float lean = leanInput();
    if (lean == 0) return;
    auto* rider = runtime().findObjectOfType<PlayerController>();
    fw::RigidBody* body = rider ? rider->gameObject().getComponent<fw::RigidBody>() : nullptr;
    if (!body) return;
    // The track runs along +x, so leaning forward is a turn about -z.
    fw::Vec3 w = body->angularVelocity();
    const float step = -lean * leanRate * time().fixedDeltaTime();
    // The second test lets a lean slow a spin already past the limit: at w.z = -5 with limit 3, a
    // step of +0.05 is applied and -0.05 is refused.
    if (std::fabs(w.z + step) <= maxLeanSpeed || std::fabs(w.z + step) < std::fabs(w.z)) w.z += step;
    body->setAngularVelocity(w);
}

void TiltControl::describe(fw::FieldVisitor& f) {
    f.field("leanRate", leanRate);
    f.field("maxLeanSpeed", maxLeanSpeed);
    f.field("tiltMode", tiltMode);
}
