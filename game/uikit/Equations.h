#pragma once
// The easing curves: each maps elapsed time t of a duration d onto a value that starts at b and
// changes by c, f(t, b, c, d). All arithmetic is 32-bit float, as the tweens store their values.
//
// The forms that are not plain polynomials have the game's own particulars: the exponential
// curves carry small correction terms (In ends at b + 0.999c, Out overshoots by 0.1% on its
// way to b + c), Elastic takes its amplitude from c, and every OutIn curve runs the Out half on
// (2t, b, c/2, d) and the In half on (2t - d, b + c/2, c/2, d).
#include <array>

#include "engine/math/Math.h"
#include "game/uikit/Ease.h"

class Equations {
  public:
    using EaseDelegate = float (*)(float t, float b, float c, float d);

    /// The curve of each Ease value, indexed by the value.
    static const std::array<EaseDelegate, kEaseCount> methods;

    /// The curve applied to each component of b and c with the same t and d; a component that
    /// comes out NaN is 0.
    static fw::Vec3 ChangeVector(float t, const fw::Vec3& b, const fw::Vec3& c, float d, Ease ease);
    /// The curve applied once, NaN passed through.
    static float ChangeFloat(float t, float b, float c, float d, Ease ease);

    static float EaseNone(float t, float b, float c, float d);
    // Quad
    static float EaseInQuad(float t, float b, float c, float d);
    static float EaseOutQuad(float t, float b, float c, float d);
    static float EaseInOutQuad(float t, float b, float c, float d);
    static float EaseOutInQuad(float t, float b, float c, float d);
    // Cubic
    static float EaseInCubic(float t, float b, float c, float d);
    static float EaseOutCubic(float t, float b, float c, float d);
    static float EaseInOutCubic(float t, float b, float c, float d);
    static float EaseOutInCubic(float t, float b, float c, float d);
    // Quart
    static float EaseInQuart(float t, float b, float c, float d);
    static float EaseOutQuart(float t, float b, float c, float d);
    static float EaseInOutQuart(float t, float b, float c, float d);
    static float EaseOutInQuart(float t, float b, float c, float d);
    // Quint
    static float EaseInQuint(float t, float b, float c, float d);
    static float EaseOutQuint(float t, float b, float c, float d);
    static float EaseInOutQuint(float t, float b, float c, float d);
    static float EaseOutInQuint(float t, float b, float c, float d);
    // Sine
    static float EaseInSine(float t, float b, float c, float d);
    static float EaseOutSine(float t, float b, float c, float d);
    static float EaseInOutSine(float t, float b, float c, float d);
    static float EaseOutInSine(float t, float b, float c, float d);
    // Expo
    static float EaseInExpo(float t, float b, float c, float d);
    static float EaseOutExpo(float t, float b, float c, float d);
    static float EaseInOutExpo(float t, float b, float c, float d);
    static float EaseOutInExpo(float t, float b, float c, float d);
    // Circ
    static float EaseInCirc(float t, float b, float c, float d);
    static float EaseOutCirc(float t, float b, float c, float d);
    static float EaseInOutCirc(float t, float b, float c, float d);
    static float EaseOutInCirc(float t, float b, float c, float d);
    // Elastic
    static float EaseInElastic(float t, float b, float c, float d);
    static float EaseOutElastic(float t, float b, float c, float d);
    static float EaseInOutElastic(float t, float b, float c, float d);
    static float EaseOutInElastic(float t, float b, float c, float d);
    // Back
    static float EaseInBack(float t, float b, float c, float d);
    static float EaseOutBack(float t, float b, float c, float d);
    static float EaseInOutBack(float t, float b, float c, float d);
    static float EaseOutInBack(float t, float b, float c, float d);
    // Bounce
    static float EaseInBounce(float t, float b, float c, float d);
    static float EaseOutBounce(float t, float b, float c, float d);
    static float EaseInOutBounce(float t, float b, float c, float d);
    static float EaseOutInBounce(float t, float b, float c, float d);
};
