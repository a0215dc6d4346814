// Freewheel: the game in a window, or headless for tests and benchmarks.
#include <nlohmann/json.hpp>

#include "engine/program/Program.h"
#include "game/GameSetup.h"

int main(int argc, char** argv) {
    return fw::runProgram(argc, argv, gameHooks());
}
