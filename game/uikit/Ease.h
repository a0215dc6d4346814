#pragma once
// The 41 easing curves by name: Linear, then ten families (Quad, Cubic, Quart, Quint, Sine, Expo,
// Circ, Elastic, Back, Bounce) in the forms In, Out, InOut and OutIn. A family k's form f has the
// value 1 + 4k + f.
#include <cstdint>
#include <string_view>

namespace fw {
class FieldVisitor;
}

enum class Ease : std::int32_t {
    Linear,
    EaseInQuad,
    EaseOutQuad,
    EaseInOutQuad,
    EaseOutInQuad,
    EaseInCubic,
    EaseOutCubic,
    EaseInOutCubic,
    EaseOutInCubic,
    EaseInQuart,
    EaseOutQuart,
    EaseInOutQuart,
    EaseOutInQuart,
    EaseInQuint,
    EaseOutQuint,
    EaseInOutQuint,
    EaseOutInQuint,
    EaseInSine,
    EaseOutSine,
    EaseInOutSine,
    EaseOutInSine,
    EaseInExpo,
    EaseOutExpo,
    EaseInOutExpo,
    EaseOutInExpo,
    EaseInCirc,
    EaseOutCirc,
    EaseInOutCirc,
    EaseOutInCirc,
    EaseInElastic,
    EaseOutElastic,
    EaseInOutElastic,
    EaseOutInElastic,
    EaseInBack,
    EaseOutBack,
    EaseInOutBack,
    EaseOutInBack,
    EaseInBounce,
    EaseOutBounce,
    EaseInOutBounce,
    EaseOutInBounce,
};

inline constexpr int kEaseCount = 41;

/// The value's name as scene files write it ("" for a value out of range).
std::string_view easeName(Ease ease);

/// Describes an Ease field, written in files by its value names.
void easeField(fw::FieldVisitor& f, std::string_view name, Ease& ease);
