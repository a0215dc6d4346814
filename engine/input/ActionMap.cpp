#include "engine/input/ActionMap.h"

#include <algorithm>

#include "engine/prefs/Preferences.h"

namespace fw {
namespace {

// actionName indexes this by the enum's value, so the order has to follow Action.
constexpr std::array<std::string_view, kActions.size()> kNames{"Jump", "Duck", "Pause", "Back"};

// A pad's A, X and upper face button jump, B and the triggers duck, Start pauses; B and Back are
// the menus' back (in the ride the back key pauses, so B ducks there and does not stop the ride).
constexpr Key kPadJump[] = {Key::PadA, Key::PadX, Key::PadY};
constexpr Key kPadDuck[] = {Key::PadB, Key::PadLeftTrigger, Key::PadRightTrigger};
constexpr Key kPadPause[] = {Key::PadStart};
constexpr Key kPadBack[] = {Key::PadB, Key::PadBack};

// Enter confirms in the menus, the arrows left and right lean and move between buttons, F11
// switches fullscreen, the backquote opens the console, R restarts a ride, P and Q are the
// developer's coin and wipe keys.
constexpr Key kReserved[] = {Key::Enter,     Key::Left, Key::Right, Key::F11,
                             Key::Backquote, Key::R,    Key::P,     Key::Q};

std::vector<Key> split(std::string_view text, std::string& problem) {
    std::vector<Key> out;
    while (!text.empty()) {
        // Read no further than a list can be: a stored list of any length costs no more.
        if (out.size() == ActionMap::kMaxKeys) {
            problem = "more than " + std::to_string(ActionMap::kMaxKeys) + " keys";
            return {};
        }
        const auto comma = text.find(',');
        const std::string_view name = text.substr(0, comma);
        const auto key = keyFromName(name);
        if (!key || isPadKey(*key)) {
            problem = "\"" + std::string(name) + "\" is no keyboard key";
            return {};
        }
        out.push_back(*key);
        text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
    }
    if (out.empty()) problem = "no key";
    return out;
}

} // namespace

std::string_view actionName(Action a) {
    const auto i = static_cast<std::size_t>(a);
    return i < kNames.size() ? kNames[i] : "?";
}

ActionMap::ActionMap()
    : keys_{std::vector<Key>{Key::Space, Key::W, Key::Up}, std::vector<Key>{Key::S, Key::Down},
            std::vector<Key>{Key::Pause}, std::vector<Key>{Key::Escape}} {}

std::span<const Key> ActionMap::padKeys(Action a) const {
    switch (a) {
    case Action::Jump:
        return kPadJump;
    case Action::Duck:
        return kPadDuck;
    case Action::Pause:
        return kPadPause;
    case Action::Back:
        return kPadBack;
    case Action::Count:
        break;
    }
    return {};
}

bool ActionMap::triggers(Action a, Key k) const {
    return std::ranges::find(keys(a), k) != keys(a).end() ||
           std::ranges::find(padKeys(a), k) != padKeys(a).end();
}

// Looks at keyboard keys only. If two actions held the key, the earlier in kActions would be
// returned, which load relies on to find duplicates.
std::optional<Action> ActionMap::owner(Key k) const {
    for (Action a : kActions)
        if (std::ranges::find(keys(a), k) != keys(a).end()) return a;
    return std::nullopt;
}

bool ActionMap::reserved(Key k) {
    return isPadKey(k) || std::ranges::find(kReserved, k) != std::end(kReserved);
}

std::optional<std::string> ActionMap::bind(Action a, Key k) {
    if (k == Key::Count) return "no key";
    if (reserved(k)) return std::string(keyName(k)) + " is kept for the game's own use";
    // A key the action already has is allowed: binding W to Jump under the defaults drops Space
    // and Up and keeps W.
    if (const auto other = owner(k); other && *other != a)
        return std::string(keyName(k)) + " is already the key of " + std::string(actionName(*other));
    keys_[index(a)] = {k};
    return std::nullopt;
}

std::string ActionMap::prefKey(Action a) {
    return "Key" + std::string(actionName(a));
}

std::optional<std::string> ActionMap::load(Preferences& prefs) {
    ActionMap loaded;
    for (Action a : kActions) {
        const std::string pref = prefKey(a);
        if (!prefs.hasKey(pref)) continue;
        std::string problem;
        std::vector<Key> keys = split(prefs.getString(pref), problem);
        for (Key k : keys) {
            if (!problem.empty()) break;
            if (reserved(k)) problem = std::string(keyName(k)) + " is kept for the game's own use";
        }
        loaded.keys_[index(a)] = std::move(keys);
        if (!problem.empty()) {
            *this = ActionMap();
            return pref + ": " + problem + "; the default keys are used";
        }
    }
    for (Action a : kActions)
        for (Key k : loaded.keys(a))
            if (loaded.owner(k) != a) {
                *this = ActionMap();
                return std::string(keyName(k)) + " is the key of both " +
                       std::string(actionName(*loaded.owner(k))) + " and " + std::string(actionName(a)) +
                       "; the default keys are used";
            }
    *this = std::move(loaded);
    return std::nullopt;
}

void ActionMap::save(Preferences& prefs) const {
    for (Action a : kActions)
        prefs.setString(prefKey(a), join(keys(a)));
}

std::string ActionMap::join(const std::vector<Key>& keys, std::string_view separator) {
    std::string out;
    for (Key k : keys) {
        if (!out.empty()) out += separator;
        // Writes the canonical name, so a key loaded as "esc" is saved as "Escape".
        out += keyName(k);
    }
    return out;
}

} // namespace fw
