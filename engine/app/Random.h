#pragma once
// The seedable random source of a run. The runtime owns one per process (seeded by --seed);
// tests make their own. The numbers depend only on the seed, not on the standard library.
#include <cstdint>
#include <random>
#include <string>

#include "engine/math/Math.h"

namespace fw {

class Random {
  public:
    explicit Random(std::uint32_t seed = 5489u) : engine_(seed) {}

    void seed(std::uint32_t s) { engine_.seed(s); } // restarts the sequence
    /// Where the sequence stands, as text; setState goes back there (false, unchanged, for text
    /// that is no such state). A kept ride starts its playback where the run's sequence stood.
    std::string state() const;
    bool setState(const std::string& state);
    int range(int min, int maxExclusive); // [min, max), min when max <= min
    float range(float min, float max);    // [min, max], both bounds included
    float value();                        // [0, 1], both bounds included
    Vec3 insideUnitSphere();              // uniform in the ball of radius 1
    Vec2 insideUnitCircle();              // uniform in the disc of radius 1

  private:
    std::mt19937 engine_;
};

} // namespace fw
