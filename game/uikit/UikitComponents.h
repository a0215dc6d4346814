#pragma once
// The UI kit's components: configurable buttons, trigger actions, tweens and UI fades.

namespace fw {
class ClassRegistry;
}

/// Registers ToviButton, ToviAction, ToviTweener, MenusTweenHolder and ToviUIFadeOutNIn by the
/// names scene files use.
void registerUikitComponents(fw::ClassRegistry& classes);
