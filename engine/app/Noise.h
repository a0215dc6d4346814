#pragma once
// Smooth gradient noise for wobbles and bobbing.

namespace fw {

/// Two-dimensional Perlin noise: deterministic, continuous, values in [0, 1] (0.5 at whole
/// coordinates). The same (x, y) gives the same value in every run and on every machine.
float perlinNoise(float x, float y);

} // namespace fw
