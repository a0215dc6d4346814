/*
 * Copies position and rotation from each animated bone to its ragdoll counterpart, on a call by
 * name or from code.
 */
#include "game/ride/RagDollDataCopier.h"

#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"

void RagDollDataCopier::SetToPose() {
    for (JointData& joint : bodyParts) {
        // A pair with either bone unset is skipped, and the remaining pairs are still copied.
        if (!joint.Target || !joint.ReTarget) continue;
        fw::Transform& from = joint.Target->transform();
        fw::Transform& to = joint.ReTarget->transform();
        to.setPosition(from.position());
        to.setRotation(from.rotation());
    }
}

void RagDollDataCopier::describe(fw::FieldVisitor& f) {
    fw::Component::describe(f);
    fw::records(f, "bodyParts", bodyParts);
    f.method("SetToPose", [this](std::string_view) { SetToPose(); });
    f.method("GrabData", [this](std::string_view) { GrabData(); });
}
