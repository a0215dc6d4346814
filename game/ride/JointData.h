#pragma once
// One bone pair of a ragdoll copy: the animated bone and its ragdoll counterpart.
#include "engine/scene/Handles.h"

namespace fw {
class FieldVisitor;
}

struct JointData {
    fw::ObjectRef Target;   // the bone of the animated body
    fw::ObjectRef ReTarget; // the matching bone of the ragdoll

    void describe(fw::FieldVisitor& f);
};
