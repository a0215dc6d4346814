/*
 * Looks the target up at each call and reports false when it no longer exists.
 */
#include "game/uikit/SceneCall.h"

#include "engine/scene/GameObject.h"

bool SceneCall::invoke() const {
    fw::GameObject* o = target.get();
    return o && o->sendMessage(method, argument);
}

void SceneCall::describe(fw::FieldVisitor& f) {
    f.field("target", target);
    f.field("method", method);
    f.field("argument", argument);
}
