#include "game/uikit/Ease.h"

#include <array>
#include <initializer_list>
#include <utility>

#include "engine/reflect/Fields.h"

namespace {

// The names follow the values: "Linear", then "Ease" + form + family for family k's form f at
// 1 + 4k + f.
constexpr std::array<std::string_view, 10> kFamilies = {"Quad", "Cubic", "Quart",   "Quint", "Sine",
                                                        "Expo", "Circ",  "Elastic", "Back",  "Bounce"};
constexpr std::array<std::string_view, 4> kForms = {"In", "Out", "InOut", "OutIn"};
static_assert(1 + kFamilies.size() * kForms.size() == kEaseCount);

using NameText = std::array<char, 20>; // the longest, "EaseOutInElastic", and its NUL

constexpr std::array<NameText, kEaseCount> kNameText = [] {
    std::array<NameText, kEaseCount> out{};
    auto write = [](NameText& name, std::initializer_list<std::string_view> parts) {
        std::size_t at = 0;
        for (std::string_view part : parts)
            for (char c : part)
                name[at++] = c;
    };
    write(out[0], {"Linear"});
    for (std::size_t k = 0; k < kFamilies.size(); ++k)
        for (std::size_t f = 0; f < kForms.size(); ++f)
            write(out[1 + 4 * k + f], {"Ease", kForms[f], kFamilies[k]});
    return out;
}();

// A list of the names for the field description. The backing array of a list held in a static
// member lives as long as the program, so it serves both the description and easeName.
template <class> struct NameList;
template <std::size_t... I> struct NameList<std::index_sequence<I...>> {
    static constexpr std::initializer_list<const char*> names = {kNameText[I].data()...};
};
constexpr std::initializer_list<const char*> kNames = NameList<std::make_index_sequence<kEaseCount>>::names;

} // namespace

std::string_view easeName(Ease ease) {
    // A negative value becomes a huge size_t, so the single comparison below rejects it too.
    const auto i = static_cast<std::size_t>(ease);
    return i < kNames.size() ? kNames.begin()[i] : "";
}

void easeField(fw::FieldVisitor& f, std::string_view name, Ease& ease) {
    fw::enumField(f, name, ease, kNames);
}
