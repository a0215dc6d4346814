#pragma once
// Puts a ragdoll into the pose of an animated body by copying each bone's world pose.
#include <vector>

#include "engine/scene/Component.h"
#include "game/ride/JointData.h"

class RagDollDataCopier : public fw::Component {
  public:
    std::vector<JointData> bodyParts;

    void onStart() override { SetToPose(); }
    /// Copies every listed bone's world position, then rotation, onto its ragdoll bone.
    void SetToPose();
    /// Kept for the editor; does nothing.
    void GrabData() {}

    void describe(fw::FieldVisitor& f) override;
};
