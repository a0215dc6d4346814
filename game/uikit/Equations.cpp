/*
 * Evaluates easing curves as pure functions and picks one by its Ease value. ChangeVector and
 * ChangeFloat look the function up through curveOf, which indexes the methods table, so the table
 * must list the curves in the order of the enum. Most curves first turn t into a fraction of d,
 * and the OutIn forms are put together from the Out and In curves by one template. No curve clamps
 * t, so callers keep it between 0 and d, and d must not be 0.
 */
#include "game/uikit/Equations.h"

#include <cmath>
#include <numbers>

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// Makes the Back curves pass their end values by about 10% of the change.
constexpr float kBackOvershoot = 1.70158f;
// Each half of InOut covers only c / 2, so the larger factor, about 2.595, keeps the overshoot
// near 10% of the whole change.
constexpr float kBackInOutOvershoot = kBackOvershoot * 1.525f;

float pow2(float x) {
    return std::pow(2.0f, x);
}

/// The Out curve over the first half (half the change, on doubled time), then the In curve.
template <float (*Out)(float, float, float, float), float (*In)(float, float, float, float)>
float outIn(float t, float b, float c, float d) {
    // Both halves give b + c / 2 at the middle. For Quad with b = 0, c = 10, d = 2, t = 0.5 calls
    // Out(1, 0, 5, 2) = 3.75 and t = 1.5 calls In(1, 5, 5, 2) = 6.25.
    if (t < d / 2) return Out(t * 2, b, c / 2, d);
    return In(t * 2 - d, b + c / 2, c / 2, d);
}

} // namespace

// ---- Linear ----------------------------------------------------------------------------------

float Equations::EaseNone(float t, float b, float c, float d) {
    // With t and d both 0 this is 0 / 0, a NaN.
    return c * t / d + b;
}

// ---- Quad --------------------------------------------------------------------------------------

float Equations::EaseInQuad(float t, float b, float c, float d) {
    t /= d;
    return c * t * t + b;
}

float Equations::EaseOutQuad(float t, float b, float c, float d) {
    t /= d;
    return -c * t * (t - 2) + b;
}

float Equations::EaseInOutQuad(float t, float b, float c, float d) {
    // Time now runs from 0 to 2, one unit for each half.
    t /= d / 2;
    if (t < 1) return c / 2 * t * t + b;
    t -= 1;
    // At the middle t is 0 here, which gives c / 2 and joins the first half; at the end t is 1 and
    // gives c.
    return -c / 2 * (t * (t - 2) - 1) + b;
}

float Equations::EaseOutInQuad(float t, float b, float c, float d) {
    return outIn<EaseOutQuad, EaseInQuad>(t, b, c, d);
}

// ---- Cubic -------------------------------------------------------------------------------------

float Equations::EaseInCubic(float t, float b, float c, float d) {
    t /= d;
    return c * t * t * t + b;
}

float Equations::EaseOutCubic(float t, float b, float c, float d) {
    // Shifted to run from -1 to 0, so the cube climbs from -1 to 0 and the added 1 makes that 0 to
    // 1.
    t = t / d - 1;
    return c * (t * t * t + 1) + b;
}

float Equations::EaseInOutCubic(float t, float b, float c, float d) {
    t /= d / 2;
    if (t < 1) return c / 2 * t * t * t + b;
    // Puts the second half on -1 to 0, where the cube plus 2 goes from 1 to 2, or c / 2 to c once
    // halved.
    t -= 2;
    return c / 2 * (t * t * t + 2) + b;
}

float Equations::EaseOutInCubic(float t, float b, float c, float d) {
    return outIn<EaseOutCubic, EaseInCubic>(t, b, c, d);
}

// ---- Quart -------------------------------------------------------------------------------------

float Equations::EaseInQuart(float t, float b, float c, float d) {
    t /= d;
    return c * t * t * t * t + b;
}

float Equations::EaseOutQuart(float t, float b, float c, float d) {
    t = t / d - 1;
    // An even power is positive on -1 to 0, so the sign is turned here, unlike in the cubic and
    // quintic forms.
    return -c * (t * t * t * t - 1) + b;
}

float Equations::EaseInOutQuart(float t, float b, float c, float d) {
    t /= d / 2;
    if (t < 1) return c / 2 * t * t * t * t + b;
    t -= 2;
    return -c / 2 * (t * t * t * t - 2) + b;
}

float Equations::EaseOutInQuart(float t, float b, float c, float d) {
    return outIn<EaseOutQuart, EaseInQuart>(t, b, c, d);
}

// ---- Quint -------------------------------------------------------------------------------------

float Equations::EaseInQuint(float t, float b, float c, float d) {
    t /= d;
    return c * t * t * t * t * t + b;
}

float Equations::EaseOutQuint(float t, float b, float c, float d) {
    t = t / d - 1;
    return c * (t * t * t * t * t + 1) + b;
}

float Equations::EaseInOutQuint(float t, float b, float c, float d) {
    t /= d / 2;
    if (t < 1) return c / 2 * t * t * t * t * t + b;
    t -= 2;
    return c / 2 * (t * t * t * t * t + 2) + b;
}

float Equations::EaseOutInQuint(float t, float b, float c, float d) {
    return outIn<EaseOutQuint, EaseInQuint>(t, b, c, d);
}

// ---- Sine --------------------------------------------------------------------------------------

float Equations::EaseInSine(float t, float b, float c, float d) {
    // The cosine falls from 1 to 0 over a quarter turn, so the value leaves b slowly and ends at b
    // + c.
    return -c * std::cos(t / d * (kPi / 2)) + c + b;
}

float Equations::EaseOutSine(float t, float b, float c, float d) {
    return c * std::sin(t / d * (kPi / 2)) + b;
}

float Equations::EaseInOutSine(float t, float b, float c, float d) {
    return -c / 2 * (std::cos(kPi * t / d) - 1) + b;
}

float Equations::EaseOutInSine(float t, float b, float c, float d) {
    return outIn<EaseOutSine, EaseInSine>(t, b, c, d);
}

// ---- Expo: the game's curves carry correction terms of 0.1% (0.05% for each half of InOut) ----

float Equations::EaseInExpo(float t, float b, float c, float d) {
    // The formula would give slightly less than b here, since 2^-10 is a little under 0.001.
    if (t == 0) return b;
    return c * pow2(10 * (t / d - 1)) + b - c * 0.001f;
}

float Equations::EaseOutExpo(float t, float b, float c, float d) {
    // The formula would end at about 1.00002c, so the exact end is returned instead.
    if (t == d) return b + c;
    return c * 1.001f * (1 - pow2(-10 * t / d)) + b;
}

float Equations::EaseInOutExpo(float t, float b, float c, float d) {
    if (t == 0) return b;
    if (t == d) return b + c;
    t /= d / 2;
    // Approaches 0.4995c at the middle, while the second half begins at 0.50025c.
    if (t < 1) return c / 2 * pow2(10 * (t - 1)) + b - c * 0.0005f;
    t -= 1;
    return c / 2 * 1.0005f * (2 - pow2(-10 * t)) + b;
}

float Equations::EaseOutInExpo(float t, float b, float c, float d) {
    return outIn<EaseOutExpo, EaseInExpo>(t, b, c, d);
}

// ---- Circ --------------------------------------------------------------------------------------

float Equations::EaseInCirc(float t, float b, float c, float d) {
    t /= d;
    // Beyond t = d the root's argument turns negative and the result is NaN.
    return -c * (std::sqrt(1 - t * t) - 1) + b;
}

float Equations::EaseOutCirc(float t, float b, float c, float d) {
    t = t / d - 1;
    return c * std::sqrt(1 - t * t) + b;
}

float Equations::EaseInOutCirc(float t, float b, float c, float d) {
    t /= d / 2;
    if (t < 1) return -c / 2 * (std::sqrt(1 - t * t) - 1) + b;
    t -= 2;
    return c / 2 * (std::sqrt(1 - t * t) + 1) + b;
}

float Equations::EaseOutInCirc(float t, float b, float c, float d) {
    return outIn<EaseOutCirc, EaseInCirc>(t, b, c, d);
}

// ---- Elastic: the amplitude is the change itself, the phase a quarter period -------------------

float Equations::EaseInElastic(float t, float b, float c, float d) {
    // The exact ends are returned early because the formula is still about 0.0005c away from b at
    // t = 0.
    if (t == 0) return b;
    t /= d;
    if (t == 1) return b + c;
    // One swing lasts 0.3 of the duration. The shift s of a quarter period makes the sine -1 when
    // t reaches 0 below, so the curve arrives at b + c without a jump.
    const float p = d * 0.3f;
    const float s = p / 4;
    t -= 1;
    // t is a fraction by now; times d it is back in the units of p and s.
    return -(c * pow2(10 * t) * std::sin((t * d - s) * (2 * kPi) / p)) + b;
}

float Equations::EaseOutElastic(float t, float b, float c, float d) {
    if (t == 0) return b;
    t /= d;
    if (t == 1) return b + c;
    const float p = d * 0.3f;
    const float s = p / 4;
    // Starts at -c + c = 0 above b, then swings about b + c with a width that halves every tenth
    // of the duration.
    return c * pow2(-10 * t) * std::sin((t * d - s) * (2 * kPi) / p) + c + b;
}

float Equations::EaseInOutElastic(float t, float b, float c, float d) {
    if (t == 0) return b;
    t /= d / 2;
    // Time was divided by half the duration, so the end is 2, not 1.
    if (t == 2) return b + c;
    const float p = d * (0.3f * 1.5f);
    const float s = p / 4;
    t -= 1;
    // Both branches give c / 2 at t = 0, where the sine is -1: growing swings about b before it,
    // fading swings about b + c after it.
    if (t < 0) return -0.5f * (c * pow2(10 * t) * std::sin((t * d - s) * (2 * kPi) / p)) + b;
    return c * pow2(-10 * t) * std::sin((t * d - s) * (2 * kPi) / p) * 0.5f + c + b;
}

float Equations::EaseOutInElastic(float t, float b, float c, float d) {
    return outIn<EaseOutElastic, EaseInElastic>(t, b, c, d);
}

// ---- Back --------------------------------------------------------------------------------------

float Equations::EaseInBack(float t, float b, float c, float d) {
    constexpr float s = kBackOvershoot;
    t /= d;
    // The bracket is negative until t = s / (s + 1), about 0.63, so the value first moves away
    // from the target.
    return c * t * t * ((s + 1) * t - s) + b;
}

float Equations::EaseOutBack(float t, float b, float c, float d) {
    constexpr float s = kBackOvershoot;
    t = t / d - 1;
    return c * (t * t * ((s + 1) * t + s) + 1) + b;
}

float Equations::EaseInOutBack(float t, float b, float c, float d) {
    constexpr float s = kBackInOutOvershoot;
    t /= d / 2;
    if (t < 1) return c / 2 * (t * t * ((s + 1) * t - s)) + b;
    t -= 2;
    return c / 2 * (t * t * ((s + 1) * t + s) + 2) + b;
}

float Equations::EaseOutInBack(float t, float b, float c, float d) {
    return outIn<EaseOutBack, EaseInBack>(t, b, c, d);
}

// ---- Bounce: four parabolas that meet at 1/2.75, 2/2.75 and 2.5/2.75 ---------------------------

float Equations::EaseOutBounce(float t, float b, float c, float d) {
    t /= d;
    // 7.5625 is 2.75 squared, so this parabola reaches exactly c at t = 1 / 2.75.
    if (t < 1 / 2.75f) return c * (7.5625f * t * t) + b;
    if (t < 2 / 2.75f) {
        // Centres the next parabola on its lowest point, 0.75c. Its edges lie 0.5 / 2.75 away,
        // which adds 0.25 and brings it back to c; the later ones dip to 0.9375c and 0.984375c in
        // the same way.
        t -= 1.5f / 2.75f;
        return c * (7.5625f * t * t + 0.75f) + b;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return c * (7.5625f * t * t + 0.9375f) + b;
    }
    t -= 2.625f / 2.75f;
    return c * (7.5625f * t * t + 0.984375f) + b;
}

float Equations::EaseInBounce(float t, float b, float c, float d) {
    // Out played backwards and upside down. It is called with a start of 0 so that b is added only
    // once.
    return c - EaseOutBounce(d - t, 0, c, d) + b;
}

float Equations::EaseInOutBounce(float t, float b, float c, float d) {
    // Each half runs a full bounce over c and is then halved; the second adds c / 2 to begin where
    // the first ends.
    if (t < d / 2) return EaseInBounce(t * 2, 0, c, d) * 0.5f + b;
    return EaseOutBounce(t * 2 - d, 0, c, d) * 0.5f + c * 0.5f + b;
}

float Equations::EaseOutInBounce(float t, float b, float c, float d) {
    return outIn<EaseOutBounce, EaseInBounce>(t, b, c, d);
}

// ---- the table -----------------------------------------------------------------------------------

// Function addresses are constants, so the table is filled before any code runs.
const std::array<Equations::EaseDelegate, kEaseCount> Equations::methods = {
    EaseNone,       EaseInQuad,       EaseOutQuad,      EaseInOutQuad,   EaseOutInQuad,   EaseInCubic,
    EaseOutCubic,   EaseInOutCubic,   EaseOutInCubic,   EaseInQuart,     EaseOutQuart,    EaseInOutQuart,
    EaseOutInQuart, EaseInQuint,      EaseOutQuint,     EaseInOutQuint,  EaseOutInQuint,  EaseInSine,
    EaseOutSine,    EaseInOutSine,    EaseOutInSine,    EaseInExpo,      EaseOutExpo,     EaseInOutExpo,
    EaseOutInExpo,  EaseInCirc,       EaseOutCirc,      EaseInOutCirc,   EaseOutInCirc,   EaseInElastic,
    EaseOutElastic, EaseInOutElastic, EaseOutInElastic, EaseInBack,      EaseOutBack,     EaseInOutBack,
    EaseOutInBack,  EaseInBounce,     EaseOutBounce,    EaseInOutBounce, EaseOutInBounce,
};

namespace {

Equations::EaseDelegate curveOf(Ease ease) {
    // A negative value becomes a huge index, so the single size test below covers both ends.
    const auto i = static_cast<std::size_t>(ease);
    // A value outside the table (a bad scene file is refused before this) moves linearly.
    return i < Equations::methods.size() ? Equations::methods[i] : Equations::EaseNone;
}

// Keeps a zero duration or a root of a negative number from putting NaN into a vector.
float zeroIfNaN(float v) {
    return std::isnan(v) ? 0.0f : v;
}

} // namespace

fw::Vec3 Equations::ChangeVector(float t, const fw::Vec3& b, const fw::Vec3& c, float d, Ease ease) {
    // Looked up once, so the three components share one curve.
    const EaseDelegate f = curveOf(ease);
    return {zeroIfNaN(f(t, b.x, c.x, d)), zeroIfNaN(f(t, b.y, c.y, d)), zeroIfNaN(f(t, b.z, c.z, d))};
}

float Equations::ChangeFloat(float t, float b, float c, float d, Ease ease) {
    return curveOf(ease)(t, b, c, d);
}
