#pragma once
// The track generation components: creators, pools, repeaters and decorators.

namespace fw {
class ClassRegistry;
}

/// Registers every track component class by the name scene files use.
void registerTrackComponents(fw::ClassRegistry& classes);
