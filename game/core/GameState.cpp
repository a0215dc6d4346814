#include "game/core/GameState.h"

#include <memory>

GameState& GameState::of(fw::Runtime& rt) {
    if (!rt.gameData()) rt.setGameData(std::make_unique<GameState>());
    return static_cast<GameState&>(*rt.gameData());
}
