#pragma once
// A capsule around `center`: `height` from end to end (caps included, never shorter than the
// two caps), along the object's local x, y or z axis (`direction`).
#include "engine/physics/Collider.h"

namespace fw {

class CapsuleCollider : public Collider {
  public:
    float radius = 0.5f;
    float height = 2;
    int direction = 1; // 0 x, 1 y, 2 z; written "X", "Y", "Z" in files

    ColliderShape shape() const override;
    void describe(FieldVisitor& f) override;
};

} // namespace fw
