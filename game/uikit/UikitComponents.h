#pragma once
// The UI kit's components: configurable buttons and trigger actions.

namespace fw {
class ClassRegistry;
}

/// Registers ToviButton and ToviAction by the names scene files use.
void registerUikitComponents(fw::ClassRegistry& classes);
