#pragma once
// A box: `size` edge lengths around `center`, in the object's local axes and scale.
#include "engine/physics/Collider.h"

namespace fw {

class BoxCollider : public Collider {
  public:
    Vec3 size{1, 1, 1};

    ColliderShape shape() const override;
    void describe(FieldVisitor& f) override;
};

} // namespace fw
