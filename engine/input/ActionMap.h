#pragma once
// The ride's and the menus' actions and the keys that trigger them. The keyboard keys can be
// changed by the player and are kept in the preference store; a gamepad's buttons are fixed.
// Two actions never share a keyboard key, and the keys the game uses for something else of its
// own (confirming, leaning, the console, restart, the developer's keys) are never an action's.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/Key.h"

namespace fw {

class Preferences;

enum class Action : std::uint8_t { Jump, Duck, Pause, Back, Count };

inline constexpr std::array kActions{Action::Jump, Action::Duck, Action::Pause, Action::Back};

/// "Jump", "Duck", "Pause" or "Back".
std::string_view actionName(Action a);

class ActionMap {
  public:
    /// The defaults: the keys the game has always answered to.
    ActionMap();

    const std::vector<Key>& keys(Action a) const { return keys_[index(a)]; }
    std::span<const Key> padKeys(Action a) const;
    /// The key (keyboard or pad) triggers the action.
    bool triggers(Action a, Key k) const;
    /// The action whose keyboard keys include k.
    std::optional<Action> owner(Key k) const;
    /// The keys the game keeps for itself.
    static bool reserved(Key k);

    /// Makes k the action's only keyboard key. Refused, with the reason and nothing changed,
    /// when another action has k or the game keeps it.
    std::optional<std::string> bind(Action a, Key k);
    void resetToDefaults() { *this = ActionMap(); }

    /// The preference key an action's keys are kept under: "KeyJump", "KeyDuck", ...
    static std::string prefKey(Action a);
    /// The most keyboard keys one action may have.
    static constexpr std::size_t kMaxKeys = 8;

    /// Reads every action's keys ("Space,W,Up") from the store; a missing key keeps the action's
    /// defaults. A value it cannot use (no key, more than kMaxKeys, a kept key, a key two actions
    /// share) leaves the whole map at its defaults, touches nothing stored, and returns why.
    std::optional<std::string> load(Preferences& prefs);
    void save(Preferences& prefs) const;

    /// The keys as the store and the settings panel write them: "Space,W,Up".
    static std::string join(const std::vector<Key>& keys, std::string_view separator = ",");

    bool operator==(const ActionMap&) const = default;

  private:
    static std::size_t index(Action a) { return static_cast<std::size_t>(a); }
    std::array<std::vector<Key>, kActions.size()> keys_;
};

} // namespace fw
