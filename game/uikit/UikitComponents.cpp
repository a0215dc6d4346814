/*
 * Enters seven UI component classes in a class registry, each under a string key.
 */
#include "game/uikit/UikitComponents.h"

#include "engine/reflect/ClassRegistry.h"
#include "game/uikit/KeepClear.h"
#include "game/uikit/MenuNavigator.h"
#include "game/uikit/MenusTweenHolder.h"
#include "game/uikit/ToviAction.h"
#include "game/uikit/ToviButton.h"
#include "game/uikit/ToviTweener.h"
#include "game/uikit/ToviUIFadeOutNIn.h"

// Each key repeats its class name exactly, odd spellings included; a new component needs its
// header above and a line here.
void registerUikitComponents(fw::ClassRegistry& classes) {
    classes.add<ToviButton>("ToviButton");
    classes.add<KeepClear>("KeepClear");
    classes.add<ToviAction>("ToviAction");
    classes.add<ToviTweener>("ToviTweener");
    classes.add<MenusTweenHolder>("MenusTweenHolder");
    classes.add<ToviUIFadeOutNIn>("ToviUIFadeOutNIn");
    classes.add<MenuNavigator>("MenuNavigator");
}
