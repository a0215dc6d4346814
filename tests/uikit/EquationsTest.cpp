// The 41 easing curves against their mathematical definitions, worked out here independently
// in double on the unit interval (value = b + c * shape(t / d)), the curve table, and the
// particulars of the game's curves: the exponential correction terms and NaN handling.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "game/uikit/Ease.h"
#include "game/uikit/Equations.h"

namespace {

using Shape = std::function<double(double)>;
constexpr double kPi = std::numbers::pi;

// ---- the reference shapes: x in [0, 1] -> the fraction of the change reached ----------------

double power(double x, int n) {
    return std::pow(x, n);
}

/// The polynomial families: In is x^n, Out mirrors it, InOut joins a half-size In and Out.
Shape polyIn(int n) {
    return [n](double x) { return power(x, n); };
}
Shape polyOut(int n) {
    return [n](double x) { return 1 - power(1 - x, n); };
}
Shape polyInOut(int n) {
    return [n](double x) { return x < 0.5 ? power(2 * x, n) / 2 : 1 - power(2 - 2 * x, n) / 2; };
}

double sineIn(double x) {
    return 1 - std::cos(x * kPi / 2);
}
double sineOut(double x) {
    return std::sin(x * kPi / 2);
}
double sineInOut(double x) {
    return (1 - std::cos(kPi * x)) / 2;
}

// The game's exponential curves miss or overshoot by a thousandth, and each end is pinned.
double expoIn(double x) {
    return x == 0 ? 0 : std::exp2(10 * (x - 1)) - 0.001;
}
double expoOut(double x) {
    return x == 1 ? 1 : 1.001 * (1 - std::exp2(-10 * x));
}
double expoInOut(double x) {
    if (x == 0) return 0;
    if (x == 1) return 1;
    const double u = 2 * x - 1;
    return u < 0 ? std::exp2(10 * u) / 2 - 0.0005 : 1.0005 * (2 - std::exp2(-10 * u)) / 2;
}

double circIn(double x) {
    return 1 - std::sqrt(1 - x * x);
}
double circOut(double x) {
    return std::sqrt(1 - (1 - x) * (1 - x));
}
double circInOut(double x) {
    return x < 0.5 ? (1 - std::sqrt(1 - 4 * x * x)) / 2 : (1 + std::sqrt(1 - (2 - 2 * x) * (2 - 2 * x))) / 2;
}

// A decaying sine of period p (a fraction of the duration) with its phase a quarter period.
double elasticIn(double x) {
    if (x == 0 || x == 1) return x;
    const double p = 0.3, u = x - 1;
    return -std::exp2(10 * u) * std::sin((u - p / 4) * 2 * kPi / p);
}
double elasticOut(double x) {
    if (x == 0 || x == 1) return x;
    const double p = 0.3;
    return std::exp2(-10 * x) * std::sin((x - p / 4) * 2 * kPi / p) + 1;
}
double elasticInOut(double x) {
    if (x == 0 || x == 1) return x;
    const double p = 0.45, u = 2 * x - 1;
    const double wave = std::sin((u - p / 4) * 2 * kPi / p);
    return u < 0 ? -0.5 * std::exp2(10 * u) * wave : 0.5 * std::exp2(-10 * u) * wave + 1;
}

// Back pulls away by the overshoot s before heading for the target.
double backIn(double x, double s) {
    return x * x * ((s + 1) * x - s);
}
double backInShape(double x) {
    return backIn(x, 1.70158);
}
double backOutShape(double x) {
    return 1 - backIn(1 - x, 1.70158);
}
double backInOutShape(double x) {
    const double s = 1.70158 * 1.525;
    return x < 0.5 ? backIn(2 * x, s) / 2 : 1 - backIn(2 - 2 * x, s) / 2;
}

// A ball dropped from 1 that loses three quarters of its height's speed at each bounce.
double bounceOut(double x) {
    const double k = 7.5625;
    if (x < 1 / 2.75) return k * x * x;
    if (x < 2 / 2.75) return k * (x - 1.5 / 2.75) * (x - 1.5 / 2.75) + 0.75;
    if (x < 2.5 / 2.75) return k * (x - 2.25 / 2.75) * (x - 2.25 / 2.75) + 0.9375;
    return k * (x - 2.625 / 2.75) * (x - 2.625 / 2.75) + 0.984375;
}
double bounceIn(double x) {
    return 1 - bounceOut(1 - x);
}
double bounceInOut(double x) {
    return x < 0.5 ? bounceIn(2 * x) / 2 : (bounceOut(2 * x - 1) + 1) / 2;
}

/// OutIn: the Out shape over the first half of the change, the In shape over the second.
Shape outIn(Shape out, Shape in) {
    return [out, in](double x) { return x < 0.5 ? out(2 * x) / 2 : 0.5 + in(2 * x - 1) / 2; };
}

struct Family {
    const char* name;
    Shape in, out, inOut;
};

/// Every curve in Ease order: Linear, then each family's In, Out, InOut and OutIn.
std::vector<std::pair<std::string, Shape>> referenceCurves() {
    const std::vector<Family> families = {
        {"Quad", polyIn(2), polyOut(2), polyInOut(2)},
        {"Cubic", polyIn(3), polyOut(3), polyInOut(3)},
        {"Quart", polyIn(4), polyOut(4), polyInOut(4)},
        {"Quint", polyIn(5), polyOut(5), polyInOut(5)},
        {"Sine", sineIn, sineOut, sineInOut},
        {"Expo", expoIn, expoOut, expoInOut},
        {"Circ", circIn, circOut, circInOut},
        {"Elastic", elasticIn, elasticOut, elasticInOut},
        {"Back", backInShape, backOutShape, backInOutShape},
        {"Bounce", bounceIn, bounceOut, bounceInOut},
    };
    std::vector<std::pair<std::string, Shape>> curves = {{"Linear", [](double x) { return x; }}};
    for (const Family& f : families) {
        const std::string n = f.name;
        curves.emplace_back("EaseIn" + n, f.in);
        curves.emplace_back("EaseOut" + n, f.out);
        curves.emplace_back("EaseInOut" + n, f.inOut);
        curves.emplace_back("EaseOutIn" + n, outIn(f.out, f.in));
    }
    return curves;
}

struct Span {
    float b, c, d;
};

TEST(Equations, EveryCurveFollowsItsDefinitionAtTheQuarterPoints) {
    const auto curves = referenceCurves();
    ASSERT_EQ(curves.size(), static_cast<std::size_t>(kEaseCount));
    const Span spans[] = {{0, 1, 1}, {3, -8, 2.5f}};
    for (std::size_t i = 0; i < curves.size(); ++i) {
        const auto& [name, shape] = curves[i];
        const Ease ease = static_cast<Ease>(i);
        EXPECT_EQ(easeName(ease), name) << "Ease value " << i;
        for (const Span& s : spans) {
            for (int quarter = 0; quarter <= 4; ++quarter) {
                const float t = s.d * static_cast<float>(quarter) / 4;
                const double want = s.b + s.c * shape(static_cast<double>(t) / s.d);
                const float got = Equations::methods[i](t, s.b, s.c, s.d);
                // Float arithmetic against exact values: a few ulps of the change's size.
                EXPECT_NEAR(got, want, 2e-5 * (std::fabs(s.b) + std::fabs(s.c)))
                    << name << " at t = " << quarter << "/4 d, b = " << s.b << ", c = " << s.c
                    << ", d = " << s.d;
                EXPECT_EQ(Equations::ChangeFloat(t, s.b, s.c, s.d, ease), got) << name;
            }
        }
    }
}

TEST(Equations, TheTableMapsEachValueToItsNamedFunction) {
    struct Case {
        Ease ease;
        Equations::EaseDelegate fn;
    };
    const Case cases[] = {
        {Ease::Linear, Equations::EaseNone},
        {Ease::EaseInQuad, Equations::EaseInQuad},
        {Ease::EaseOutInQuad, Equations::EaseOutInQuad},
        {Ease::EaseInOutExpo, Equations::EaseInOutExpo},
        {Ease::EaseOutBounce, Equations::EaseOutBounce},
        {Ease::EaseOutInBounce, Equations::EaseOutInBounce},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Equations::methods[static_cast<std::size_t>(c.ease)], c.fn) << easeName(c.ease);
    EXPECT_EQ(static_cast<int>(Ease::EaseInBounce), 37);
    EXPECT_EQ(static_cast<int>(Ease::EaseOutInBounce), 40);
}

TEST(Equations, EndsOfTheCurvesWithParticulars) {
    struct Case {
        const char* what;
        Equations::EaseDelegate fn;
        float t, want;
        bool exact;
    };
    // b = 2, c = 10, d = 4.
    const Case cases[] = {
        {"OutBack lands exactly", Equations::EaseOutBack, 4, 12, true},
        {"InExpo falls a thousandth short", Equations::EaseInExpo, 4, 2 + 0.999f * 10, false},
        {"InExpo starts exactly", Equations::EaseInExpo, 0, 2, true},
        {"OutExpo lands exactly", Equations::EaseOutExpo, 4, 12, true},
        {"OutExpo overshoots on its way", Equations::EaseOutExpo, 3.9f,
         2 + 10 * 1.001f * (1 - std::exp2(-9.75f)), false},
        {"InOutExpo is pinned at the start", Equations::EaseInOutExpo, 0, 2, true},
        {"InOutExpo is pinned at the end", Equations::EaseInOutExpo, 4, 12, true},
        {"InElastic lands exactly", Equations::EaseInElastic, 4, 12, true},
        {"OutElastic starts exactly", Equations::EaseOutElastic, 0, 2, true},
        {"InOutElastic lands exactly", Equations::EaseInOutElastic, 4, 12, true},
    };
    for (const Case& c : cases) {
        if (c.exact)
            EXPECT_EQ(c.fn(c.t, 2, 10, 4), c.want) << c.what;
        else
            EXPECT_FLOAT_EQ(c.fn(c.t, 2, 10, 4), c.want) << c.what;
    }
}

TEST(Equations, ChangeVectorEasesEachComponentAndZeroesNaN) {
    const fw::Vec3 v = Equations::ChangeVector(0.5f, {0, 10, -4}, {4, -2, 8}, 1, Ease::EaseInQuad);
    EXPECT_FLOAT_EQ(v.x, 1);
    EXPECT_FLOAT_EQ(v.y, 9.5f);
    EXPECT_FLOAT_EQ(v.z, -2);

    // Past the end of its time a circle has no value (the square root of a negative number),
    // even on a component that does not change: ChangeFloat passes that on, ChangeVector not.
    EXPECT_TRUE(std::isnan(Equations::ChangeFloat(2, 5, 0, 1, Ease::EaseInCirc)));
    const fw::Vec3 past = Equations::ChangeVector(2, {5, 5, 5}, {1, 0, 1}, 1, Ease::EaseInCirc);
    EXPECT_EQ(past, fw::Vec3(0, 0, 0));

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const fw::Vec3 n = Equations::ChangeVector(0.5f, {nan, 1, 1}, {1, 1, nan}, 1, Ease::Linear);
    EXPECT_EQ(n.x, 0);
    EXPECT_FLOAT_EQ(n.y, 1.5f);
    EXPECT_EQ(n.z, 0);
}

} // namespace
