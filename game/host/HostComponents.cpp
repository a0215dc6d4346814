/*
 * Connects the desktop host to the game by name. Registration lets scene files create the
 * components, makeDesktopHost adds the helper systems, and callGameEntryPoint delivers host calls
 * as messages. DesktopVideoStandIn and DeveloperConsole both make their calls through that one
 * function, so they share its logging and failure texts.
 */
#include "game/host/HostComponents.h"

#include "engine/reflect/ClassRegistry.h"
#include "engine/scene/Runtime.h"
#include "game/host/AdManager.h"
#include "game/host/DesktopHost.h"
#include "game/host/DesktopVideoStandIn.h"
#include "game/host/DeveloperConsole.h"
#include "game/host/LiBao.h"
#include "game/host/QualityManager.h"
#include "game/host/Sorvo.h"
#include "game/host/Sorvosu.h"
#include "game/host/ToviResolutionManager.h"
#include "game/host/WindowShake.h"

void registerHostComponents(fw::ClassRegistry& classes) {
    classes.add<Sorvo>("Sorvo");
    classes.add<Sorvosu>("Sorvosu");
    classes.add<LiBao>("LiBao");
    classes.add<AdManager>("AdManager");
    classes.add<DesktopVideoStandIn>("DesktopVideoStandIn");
    classes.add<ToviResolutionManager>("ToviResolutionManager");
    classes.add<QualityManager>("QualityManager");
}

std::unique_ptr<fw::Host> makeDesktopHost(fw::Runtime& rt) {
    // The runtime takes ownership of the shake system and the host gets a plain pointer, so the
    // host must not use it after the runtime drops its systems.
    auto& shake = static_cast<WindowShake&>(rt.addSystem(std::make_unique<WindowShake>()));
    rt.addSystem(std::make_unique<DeveloperConsole>());
    return std::make_unique<DesktopHost>(rt, &shake);
}

std::string callGameEntryPoint(fw::Runtime& rt, const std::string& object, const std::string& method,
                               const std::string& arg) {
    const std::string call = object + "." + method + (arg.empty() ? "" : "(" + arg + ")");
    fw::GameObject* target = rt.find(object);
    if (!target) {
        const std::string outcome = "Host call " + call + ": no active object named " + object;
        rt.log().write(outcome);
        return outcome;
    }
    // Logged before the call, so whatever the method logs comes after it.
    rt.log().write("Host calls " + call);
    if (target->sendMessage(method, arg)) return "Host calls " + call;
    const std::string outcome = "Host call " + call + ": nothing on " + object + " has " + method;
    rt.log().write(outcome);
    return outcome;
}

fw::Component* findRunningComponent(fw::Runtime& rt, std::string_view className) {
    fw::Component* found = nullptr;
    rt.forEachObject([&](fw::GameObject& o) {
        // Returning from the lambda ends one visit, not the walk, so the found check is what keeps
        // the first match.
        if (found || !o.activeInHierarchy()) return;
        for (const auto& c : o.components())
            if (c->isRunning() && c->className() == className) {
                found = c.get();
                return;
            }
    });
    return found;
}
