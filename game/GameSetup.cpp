#include "game/GameSetup.h"

#include <nlohmann/json.hpp>

#include "engine/app/Host.h"
#include "engine/reflect/ClassRegistry.h"
#include "game/audio/AudioComponents.h"
#include "game/compliance/ComplianceComponents.h"
#include "game/core/PrefKeys.h"
#include "game/core/GameState.h"
#include "game/host/HostComponents.h"
#include "game/hud/HudComponents.h"
#include "game/menus/MenusComponents.h"
#include "game/menus/SettingsPanel.h"
#include "game/ride/RideComponents.h"
#include "game/track/TrackComponents.h"
#include "game/uikit/UikitComponents.h"

void registerGameComponents(fw::ClassRegistry& classes) {
    registerAudioGameComponents(classes);
    registerUikitComponents(classes);
    registerHostComponents(classes);
    registerRideComponents(classes);
    registerHudComponents(classes);
    registerTrackComponents(classes);
    registerComplianceComponents(classes);
    registerMenusComponents(classes);
}

fw::GameHooks gameHooks() {
    fw::GameHooks hooks;
    hooks.registerComponents = registerGameComponents;
    hooks.makeHost = makeDesktopHost;
    // The player's picture settings hold from the first scene on, whichever it is.
    hooks.afterStart = SettingsPanel::ApplyStored;
    hooks.hostCallsGame = [](fw::Runtime& rt, const std::string& object, const std::string& method,
                             const std::string& arg) { callGameEntryPoint(rt, object, method, arg); };
    hooks.redactReport = hideIdentityInReport;
    hooks.privatePrefs = {PrefKeys::PlayerIdCard};
    hooks.stats = [](fw::Runtime& rt) {
        const GameState& s = GameState::of(rt);
        return nlohmann::json{{"coinCount", s.coinCount}, {"distance", s.distance}, {"jumpCount", s.JumpCount}};
    };
    return hooks;
}
