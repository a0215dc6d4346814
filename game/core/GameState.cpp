/*
 * Attaches one GameState to each runtime and turns its plain values into a JSON object and back.
 * Saving and loading walk the same name table, so the two directions cannot drift apart. Loading
 * works on a copy and commits it only when every value found has a usable type.
 */
#include "game/core/GameState.h"

#include <memory>

#include <nlohmann/json.hpp>

GameState& GameState::of(fw::Runtime& rt) {
    // The cast below is unchecked, so a GameState must be the only kind of game data set on this
    // runtime.
    if (!rt.gameData()) rt.setGameData(std::make_unique<GameState>());
    return static_cast<GameState&>(*rt.gameData());
}

namespace {

// Every plain value once, for both directions.
template <class State, class Visit> void eachValue(State& s, Visit&& visit) {
    // The names are the keys of the saved text: renaming one makes load skip that value in older
    // texts. A new plain field is kept only once it is listed here.
    visit("GameRestart", s.GameRestart);
    visit("PlayerHealth", s.PlayerHealth);
    visit("Reverse", s.Reverse);
    visit("BounsCoins", s.BounsCoins);
    visit("waitTimeForGameEndUI", s.waitTimeForGameEndUI);
    visit("coinCount", s.coinCount);
    visit("distance", s.distance);
    visit("JumpCount", s.JumpCount);
    visit("StuntPlayTime", s.StuntPlayTime);
    visit("isVideoADDAvailable", s.isVideoADDAvailable);
    visit("isEffectsEnabled", s.isEffectsEnabled);
    visit("isVideoAvailableToShow", s.isVideoAvailableToShow);
    visit("canJump", s.canJump);
    visit("isGameEnd", s.isGameEnd);
    visit("shake", s.shake);
    visit("TopStreak", s.TopStreak);
    visit("lastTime", s.lastTime);
    visit("noBg", s.noBg);
    visit("OnlyOnce", s.OnlyOnce);
    visit("capturingKey", s.capturingKey);
    visit("currentMenu", s.Menus.currentMenu);
    visit("previousMenu", s.Menus.previousMenu);
}

} // namespace

std::string GameState::save() const {
    nlohmann::json out = nlohmann::json::object();
    eachValue(*this, [&out](const char* name, const auto& v) { out[name] = v; });
    return out.dump();
}

bool GameState::load(const std::string& text) {
    // With exceptions off, malformed text parses to a discarded value, which is not an object and
    // so fails the next test.
    const nlohmann::json in = nlohmann::json::parse(text, nullptr, false);
    if (!in.is_object()) return false;
    // Starting from the current state keeps the scene references and pending load, which the table
    // does not list, through the final assignment.
    GameState read = *this;
    bool whole = true;
    eachValue(read, [&in, &whole](const char* name, auto& v) {
        using T = std::remove_reference_t<decltype(v)>;
        const auto it = in.find(name);
        // An absent key is no error: that value stays as it was.
        if (it == in.end()) return;
        if constexpr (std::is_same_v<T, bool>) {
            if (it->is_boolean())
                v = it->template get<bool>();
            else
                whole = false;
        } else if constexpr (std::is_enum_v<T>) {
            if (it->is_number_integer())
                v = static_cast<T>(it->template get<std::int32_t>());
            else
                whole = false;
        } else {
            if (it->is_number())
                v = it->template get<T>();
            else
                whole = false;
        }
    });
    if (!whole) return false;
    *this = std::move(read);
    return true;
}
