#pragma once
// Everything the game adds to the platform: its component classes, its desktop host and the
// numbers the run's report shows.
#include "engine/program/Program.h"

namespace fw {
class ClassRegistry;
} // namespace fw

/// Registers every component class of the game by the name scene files use.
void registerGameComponents(fw::ClassRegistry& classes);

/// The hooks the program calls.
fw::GameHooks gameHooks();
