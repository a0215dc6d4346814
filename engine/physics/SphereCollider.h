#pragma once
// A sphere of `radius` around `center`; the object's largest scale axis scales the radius.
#include "engine/physics/Collider.h"

namespace fw {

class SphereCollider : public Collider {
  public:
    float radius = 0.5f;

    ColliderShape shape() const override;
    void describe(FieldVisitor& f) override;
};

} // namespace fw
