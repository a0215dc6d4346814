#pragma once
// The host bridge's components, and the desktop host that stands in for the phone's.
#include <memory>
#include <string>
#include <string_view>

#include "engine/app/Host.h"

namespace fw {
class ClassRegistry;
class Component;
class Runtime;
} // namespace fw

/// Registers Sorvo, Sorvosu, LiBao, AdManager and DesktopVideoStandIn by the names scene files use.
void registerHostComponents(fw::ClassRegistry& classes);

/// The desktop host for a runtime; also adds its window shake and the developer console.
std::unique_ptr<fw::Host> makeDesktopHost(fw::Runtime& rt);

/// The host calling one of the game's entry points: a message call of method (with arg) on the
/// active object named object. Logs and returns what happened.
std::string callGameEntryPoint(fw::Runtime& rt, const std::string& object, const std::string& method,
                               const std::string& arg);

/// The first running component of the named class, in hierarchy order; nullptr when none runs.
fw::Component* findRunningComponent(fw::Runtime& rt, std::string_view className);
