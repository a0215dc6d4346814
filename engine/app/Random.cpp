#include "engine/app/Random.h"

#include <limits>
#include <sstream>

namespace fw {

std::string Random::state() const {
    std::ostringstream out;
    out << engine_;
    return out.str();
}

bool Random::setState(const std::string& state) {
    std::istringstream in(state);
    std::mt19937 read;
    in >> read;
    if (in.fail()) return false;
    engine_ = read;
    return true;
}

int Random::range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    // The standard distributions differ between libraries; rejection keeps runs repeatable
    // everywhere and the draw unbiased.
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - min);
    const std::uint64_t bound = 0x100000000ull - (0x100000000ull % span);
    std::uint64_t r;
    do {
        r = engine_();
    } while (r >= bound);
    return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(r % span));
}

float Random::value() {
    // Dividing by the largest output reaches 1 exactly, so both bounds can come up.
    return static_cast<float>(static_cast<double>(engine_()) / std::numeric_limits<std::uint32_t>::max());
}

float Random::range(float min, float max) {
    const float t = value();
    const float v = min + (max - min) * t;
    // Rounding in the product must not step outside the bounds.
    const float lo = min < max ? min : max;
    const float hi = min < max ? max : min;
    return v < lo ? lo : (v > hi ? hi : v);
}

Vec3 Random::insideUnitSphere() {
    for (;;) {
        const Vec3 p(range(-1.0f, 1.0f), range(-1.0f, 1.0f), range(-1.0f, 1.0f));
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

Vec2 Random::insideUnitCircle() {
    for (;;) {
        const Vec2 p(range(-1.0f, 1.0f), range(-1.0f, 1.0f));
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

} // namespace fw
