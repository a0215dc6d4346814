#pragma once
// A per-second motion and the axes it is taken in.
#include <string>
#include <string_view>

#include "engine/math/Math.h"
#include "engine/scene/Transform.h"

namespace fw {
class FieldVisitor;
}

struct Vector3andSpace {
    fw::Vec3 value{0, 0, 0};
    fw::Space space = fw::Space::Self;

    /// Describes the two parts as "<name>.value" and "<name>.space" of the owning component.
    void describe(fw::FieldVisitor& f, std::string_view name);
};
