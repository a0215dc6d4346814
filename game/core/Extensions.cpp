/*
 * Two stateless helpers: one does range arithmetic, the other walks a hierarchy recursively.
 */
#include "game/core/Extensions.h"

#include "engine/scene/GameObject.h"

namespace Extensions {

// 5 from 0..10 to 100..200 gives 5 / 10 * 100 + 100 = 150; from1 must differ from to1, the
// divisor.
float Remap(float value, float from1, float to1, float from2, float to2) {
    return (value - from1) / (to1 - from1) * (to2 - from2) + from2;
}

fw::Transform* Search(fw::Transform& target, std::string_view name) {
    if (target.gameObject().name() == name) return &target;
    for (fw::Transform* child : target.children())
        if (fw::Transform* found = Search(*child, name)) return found;
    return nullptr;
}

} // namespace Extensions
