#include "game/core/ToviHelper.h"

#include <utility>

#include "engine/app/Random.h"

namespace ToviHelper {

fw::Routine waitThenCallback(float time, std::function<void()> callback) {
    co_await fw::WaitSeconds{time > 0 ? time : 0};
    if (callback) callback();
}

void randomizeList(std::vector<fw::ObjectRef>& AllObjects, fw::Random& random) {
    const int n = static_cast<int>(AllObjects.size());
    for (int i = 0; i < n; ++i) {
        int r = random.range(i, n);
        std::swap(AllObjects[static_cast<std::size_t>(i)], AllObjects[static_cast<std::size_t>(r)]);
    }
}

template <class T> static T pick(const std::vector<T>& v, fw::Random& random) {
    // The whole range: the last element can be drawn too.
    if (v.empty()) return T{};
    return v[static_cast<std::size_t>(random.range(0, static_cast<int>(v.size())))];
}

fw::ObjectRef GetOneFromArray(const std::vector<fw::ObjectRef>& array, fw::Random& random) { return pick(array, random); }
fw::AssetRef GetOneFromArray(const std::vector<fw::AssetRef>& array, fw::Random& random) { return pick(array, random); }
fw::ObjectRef GetOneFromList(const std::vector<fw::ObjectRef>& array, fw::Random& random) { return pick(array, random); }

} // namespace ToviHelper
