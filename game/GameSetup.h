#pragma once
// Everything the game adds to the platform: its component classes and its desktop host.
namespace fw {
class ClassRegistry;
class Runtime;
} // namespace fw

/// Registers every component class of the game by the name scene files use.
void registerGameComponents(fw::ClassRegistry& classes);
