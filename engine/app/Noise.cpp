/*
 * Computes gradient noise on a square lattice. A point is split into its cell and its offset
 * within it, the permutation table hashes the four corners to gradients, and the corner
 * contributions are blended with smoothed weights and mapped to [0, 1]. No state is kept, and the
 * field repeats every 256 units along both axes.
 */
#include "engine/app/Noise.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace fw {
namespace {

// Ken Perlin's reference permutation, so the field is the same everywhere.
constexpr std::array<std::uint8_t, 256> kPermutation = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,
    69,  142, 8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,
    94,  252, 219, 203, 117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136,
    171, 168, 68,  175, 74,  165, 71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122,
    60,  211, 133, 230, 220, 105, 92,  41,  55,  46,  245, 40,  244, 102, 143, 54,  65,  25,  63,  161,
    1,   216, 80,  73,  209, 76,  132, 187, 208, 89,  18,  169, 200, 196, 135, 130, 116, 188, 159, 86,
    164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250, 124, 123, 5,   202, 38,  147, 118, 126,
    255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,  182, 189, 28,  42,  223, 183, 170, 213,
    119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,   129, 22,  39,  253,
    19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,  242, 193,
    238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,
    181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,
    222, 114, 67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180};

// The mask wraps sums past the table's end: xi + 1 = 256 reads entry 0, which matches the lattice
// period.
int perm(int i) {
    return kPermutation[static_cast<std::size_t>(i & 255)];
}

// Runs from 0 to 1 with zero first and second derivatives at both ends, which keeps the slope
// continuous across cell borders; 0.5 gives 0.5.
float fade(float t) {
    return t * t * t * (t * (t * 6 - 15) + 10);
}

float mix(float a, float b, float t) {
    return a + t * (b - a);
}

// Eight unit-length-ish gradient directions: the axes and the diagonals.
float grad(int hash, float x, float y) {
    switch (hash & 7) {
    case 0:
        return x + y;
    case 1:
        return -x + y;
    case 2:
        return x - y;
    case 3:
        return -x - y;
    case 4:
        return x;
    case 5:
        return -x;
    case 6:
        return y;
    default:
        return -y;
    }
}

// The lattice repeats every 256 cells; fmod keeps huge coordinates defined.
int latticeIndex(float cell) {
    float w = std::fmod(cell, 256.0f);
    // fmod keeps the sign of its first argument: cell -1 stays -1 and becomes 255 here.
    if (w < 0) w += 256.0f;
    return static_cast<int>(w) & 255;
}

} // namespace

float perlinNoise(float x, float y) {
    // Infinity and NaN have no lattice cell that could be converted to an int, so they get the
    // middle value.
    if (!std::isfinite(x) || !std::isfinite(y)) return 0.5f;
    const float fx = std::floor(x);
    const float fy = std::floor(y);
    const int xi = latticeIndex(fx);
    const int yi = latticeIndex(fy);
    const float dx = x - fx;
    const float dy = y - fy;
    const float u = fade(dx);
    const float v = fade(dy);

    const int aa = perm(perm(xi) + yi);
    const int ab = perm(perm(xi) + yi + 1);
    const int ba = perm(perm(xi + 1) + yi);
    const int bb = perm(perm(xi + 1) + yi + 1);

    // Each gradient is applied to the offset from its own corner, hence the -1 terms. At whole
    // coordinates dx, dy, u and v are 0, so only grad(aa, 0, 0) = 0 counts and the result is 0.5.
    const float n = mix(mix(grad(aa, dx, dy), grad(ba, dx - 1, dy), u),
                        mix(grad(ab, dx, dy - 1), grad(bb, dx - 1, dy - 1), u), v);
    // With these gradients the field stays within about ±1; map it onto [0, 1].
    const float s = 0.5f * (n + 1.0f);
    return s < 0 ? 0 : (s > 1 ? 1 : s);
}

} // namespace fw
