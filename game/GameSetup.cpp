#include "game/GameSetup.h"

#include <nlohmann/json.hpp>

#include "engine/app/Host.h"
#include "engine/reflect/ClassRegistry.h"
#include "engine/replay/ReplaySession.h"
#include "engine/scene/Runtime.h"
#include "game/audio/AudioComponents.h"
#include "game/compliance/ComplianceComponents.h"
#include "game/core/GameState.h"
#include "game/core/PrefKeys.h"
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
    hooks.hostCallsGame = [](fw::Runtime& rt, const std::string& object, const std::string& method,
                             const std::string& arg) { callGameEntryPoint(rt, object, method, arg); };
    // From the first scene on, whichever it is: the player's picture settings and the play-time
    // objects; a kept ride types the identity form's text as placeholders.
    hooks.afterStart = [](fw::Runtime& rt) {
        SettingsPanel::ApplyStored(rt);
        startComplianceObjects(rt);
        if (auto* replay = rt.system<fw::ReplaySession>())
            replay->typingIsPrivate = [&rt] { return identityFormShown(rt); };
    };
    hooks.redactReport = hideIdentityInReport;
    hooks.privatePrefs = {PrefKeys::PlayerIdCard, PrefKeys::PlayerName};
    // A kept ride is one stay in the ride scene; it starts from the game's values as they stood.
    hooks.rideScene = "GamePlay";
    hooks.saveState = [](fw::Runtime& rt) { return GameState::of(rt).save(); };
    hooks.restoreState = [](fw::Runtime& rt, const std::string& text) {
        if (!GameState::of(rt).load(text)) rt.log().write("The kept ride's game values could not be read");
    };
    hooks.stats = [](fw::Runtime& rt) {
        const GameState& s = GameState::of(rt);
        return nlohmann::json{
            {"coinCount", s.coinCount}, {"distance", s.distance}, {"jumpCount", s.JumpCount}};
    };
    return hooks;
}
