#include "engine/app/Platform.h"

#include "engine/reflect/ClassRegistry.h"
#include "engine/scene/Runtime.h"

namespace fw {

void registerPlatformComponents(ClassRegistry& classes) {}

void installPlatform(Runtime& rt, const PlatformOptions& options) {}

} // namespace fw

namespace fw {

void pumpPlatformEvents(Runtime& rt) {}

void pressUiElement(Runtime& rt, const std::string& objectName, bool down) {}

void typeIntoUiField(Runtime& rt, const std::string& objectName, const std::string& text) {}

bool savePlatformScreenshot(Runtime& rt, const std::string& path) { return false; }

} // namespace fw
