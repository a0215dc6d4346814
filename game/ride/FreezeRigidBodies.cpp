/*
 * Schedules Freeze once at start, then locks the enabled bodies it finds on this object and its
 * children.
 */
#include "game/ride/FreezeRigidBodies.h"

#include "engine/physics/RigidBody.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"

void FreezeRigidBodies::onStart() {
    // The string is the name under which describe registers the method.
    invoke("Freeze", kSettleTime);
}

void FreezeRigidBodies::Freeze() {
    for (fw::RigidBody* body : gameObject().getComponentsInChildren<fw::RigidBody>()) {
        // A disabled body is passed over and keeps its settings.
        if (!body->enabled()) continue;
        body->freezeAll();
        body->useGravity = false;
        body->drag = 1000;
        body->angularDrag = 2000;
    }
}

void FreezeRigidBodies::describe(fw::FieldVisitor& f) {
    fw::Component::describe(f);
    f.method("Freeze", [this](std::string_view) { Freeze(); });
}
