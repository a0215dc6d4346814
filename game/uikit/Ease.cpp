/*
 * Holds the one name list behind both easeName and easeField, so looking up a name and describing
 * a field agree.
 */
#include "game/uikit/Ease.h"

#include <initializer_list>

#include "engine/reflect/Fields.h"

namespace {

// The backing array of a namespace-scope list lives as long as the list, so it serves both the
// field description and easeName.
constexpr std::initializer_list<const char*> kNames = {
    "Linear",
    "EaseInQuad", "EaseOutQuad", "EaseInOutQuad", "EaseOutInQuad",
    "EaseInCubic", "EaseOutCubic", "EaseInOutCubic", "EaseOutInCubic",
    "EaseInQuart", "EaseOutQuart", "EaseInOutQuart", "EaseOutInQuart",
    "EaseInQuint", "EaseOutQuint", "EaseInOutQuint", "EaseOutInQuint",
    "EaseInSine", "EaseOutSine", "EaseInOutSine", "EaseOutInSine",
    "EaseInExpo", "EaseOutExpo", "EaseInOutExpo", "EaseOutInExpo",
    "EaseInCirc", "EaseOutCirc", "EaseInOutCirc", "EaseOutInCirc",
    "EaseInElastic", "EaseOutElastic", "EaseInOutElastic", "EaseOutInElastic",
    "EaseInBack", "EaseOutBack", "EaseInOutBack", "EaseOutInBack",
    "EaseInBounce", "EaseOutBounce", "EaseInOutBounce", "EaseOutInBounce",
};
// Checks the count only; the order must be kept in step with the enum by hand, since the value is
// the index. EaseOutCubic, with k = 1 and f = 1, is 1 + 4 + 1 = 6, and entry 6 is its name.
static_assert(kNames.size() == kEaseCount);

} // namespace

std::string_view easeName(Ease ease) {
    // A negative value becomes a huge size_t, so the single comparison below rejects it too.
    const auto i = static_cast<std::size_t>(ease);
    return i < kNames.size() ? kNames.begin()[i] : "";
}

void easeField(fw::FieldVisitor& f, std::string_view name, Ease& ease) { fw::enumField(f, name, ease, kNames); }
