#include "game/uikit/UikitComponents.h"

#include "engine/reflect/ClassRegistry.h"
#include "game/uikit/ToviAction.h"
#include "game/uikit/ToviButton.h"

void registerUikitComponents(fw::ClassRegistry& classes) {
    classes.add<ToviButton>("ToviButton");
    classes.add<ToviAction>("ToviAction");
}
