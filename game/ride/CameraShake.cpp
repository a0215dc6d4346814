/*
 * Moves the camera to a random point around its resting place each frame while the shared shake
 * time runs down. Code elsewhere starts a shake by raising that time above zero.
 */
#include "game/ride/CameraShake.h"

#include "engine/app/Random.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "game/core/GameState.h"

void CameraShake::onCreate() {
    if (!camTransform) camTransform = &gameObject();
}

void CameraShake::onActivate() {
    // Offsets are added to this stored place, not to the last shaken one, so the camera does not
    // drift.
    if (camTransform) originalPos = camTransform->transform().localPosition();
}

void CameraShake::frameTick() {
    // A paused or slowed game leaves the camera wherever it is.
    if (time().timeScale() != 1.0f || !camTransform) return;
    fw::Transform& t = camTransform->transform();
    float& shake = GameState::of(runtime()).shake;
    if (shake > 0) {
        t.setLocalPosition(originalPos + random().insideUnitSphere() * shakeAmount);
        // With decreaseFactor 2, a shake of 0.5 lasts 0.25 s. The last step may end below zero,
        // which counts as finished.
        shake -= time().deltaTime() * decreaseFactor;
    } else {
        t.setLocalPosition(originalPos);
    }
}

void CameraShake::describe(fw::FieldVisitor& f) {
    fw::Component::describe(f);
    f.field("camTransform", camTransform);
    f.field("shakeAmount", shakeAmount);
    f.field("decreaseFactor", decreaseFactor);
    f.field("originalPos", originalPos);
}
