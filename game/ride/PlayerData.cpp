/*
 * Hands the base component's fields to the visitor first, then the tuning values, each under a key
 * spelled like its member; no value is checked.
 */
#include "game/ride/PlayerData.h"

#include "engine/reflect/Fields.h"

void PlayerData::describe(fw::FieldVisitor& f) {
    fw::Component::describe(f);
    f.field("ForwardMoveSpeed", ForwardMoveSpeed);
    f.field("SideMoveSpeed", SideMoveSpeed);
    f.field("MeshRotationSpeed", MeshRotationSpeed);
    f.field("MoveBendVal", MoveBendVal);
    f.field("meshRotationInterpol", meshRotationInterpol);
    f.field("TouchMoveSpeed", TouchMoveSpeed);
    f.field("DeadSpinRotation", DeadSpinRotation);
    f.field("ignoreDeath", ignoreDeath);
}
