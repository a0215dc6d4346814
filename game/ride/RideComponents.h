#pragma once
// The ride's component classes: session, rider, input, collisions, cameras, ragdoll, tutorial.

namespace fw {
class ClassRegistry;
}

/// Registers every ride component class by the name scene files use.
void registerRideComponents(fw::ClassRegistry& classes);
