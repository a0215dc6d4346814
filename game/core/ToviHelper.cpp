/*
 * Draws random elements, orders and points from the generator the caller passes in, and runs one
 * callback after a wait. The integer draws rely on range leaving out its upper bound.
 */
#include "game/core/ToviHelper.h"

#include <utility>

#include "engine/app/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/GameObject.h"

namespace ToviHelper {

// The callback is taken by value so that the routine owns it while it waits; an empty one is
// skipped.
fw::Routine waitThenCallback(float time, std::function<void()> callback) {
    co_await fw::WaitSeconds{time > 0 ? time : 0};
    if (callback) callback();
}

void randomizeList(std::vector<fw::ObjectRef>& AllObjects, fw::Random& random) {
    const int n = static_cast<int>(AllObjects.size());
    for (int i = 0; i < n; ++i) {
        // Starting at i lets an element stay in place and leaves the positions already filled
        // untouched.
        int r = random.range(i, n);
        std::swap(AllObjects[static_cast<std::size_t>(i)], AllObjects[static_cast<std::size_t>(r)]);
    }
}

fw::Vec3 GetRandomPointInBoxCollider(const fw::BoxCollider& box, fw::Random& random) {
    const fw::Transform& t = box.gameObject().transform();
    const fw::Vec3 scale = t.lossyScale();
    // The offset and the size are both scaled: position 10, center 1, size 4 and scale 2 on x give
    // a centre of 12 and a size of 8, so x is drawn between 8 and 16.
    const fw::Vec3 centre = t.position() + box.center * scale;
    const fw::Vec3 size = box.size * scale;
    return {random.range(centre.x - size.x / 2, centre.x + size.x / 2),
            random.range(centre.y - size.y / 2, centre.y + size.y / 2),
            random.range(centre.z - size.z / 2, centre.z + size.z / 2)};
}

template <class T> static T pick(const std::vector<T>& v, fw::Random& random) {
    // The whole range: the last element can be drawn too.
    if (v.empty()) return T{};
    // Three elements give an index of 0, 1 or 2.
    return v[static_cast<std::size_t>(random.range(0, static_cast<int>(v.size())))];
}

fw::ObjectRef GetOneFromArray(const std::vector<fw::ObjectRef>& array, fw::Random& random) {
    return pick(array, random);
}
fw::AssetRef GetOneFromArray(const std::vector<fw::AssetRef>& array, fw::Random& random) {
    return pick(array, random);
}
fw::ObjectRef GetOneFromList(const std::vector<fw::ObjectRef>& array, fw::Random& random) {
    return pick(array, random);
}

} // namespace ToviHelper
