#pragma once
// The UI kit's components: configurable buttons, trigger actions, tweens, UI fades and the
// keys-and-pad focus navigation.

namespace fw {
class ClassRegistry;
}

/// Registers ToviButton, ToviAction, ToviTweener, MenusTweenHolder, ToviUIFadeOutNIn and
/// MenuNavigator by the names scene files use.
void registerUikitComponents(fw::ClassRegistry& classes);
