/*
 * Sets up a ride in two steps: creation resets the time scale and the game-end flag, then
 * activation publishes the controller, hides the ground and settles who rides. A rider already in
 * the scene is taken first; otherwise one is made from the Players templates by the stored index.
 */
#include "game/ride/GameController.h"

#include <string>

#include "engine/prefs/Preferences.h"
#include "engine/reflect/Fields.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/time/Time.h"
#include "game/core/PrefKeys.h"

fw::ComponentRef<GameController> GameController::Static;

void GameController::onCreate() {
    time().setTimeScale(1);
    state().isGameEnd = false;
}

void GameController::onActivate() {
    ToviEvents::OnGameStart.add<&GameController::GameStart>(this);
    Static = this;

    fw::Runtime& rt = runtime();
    // Only the renderers are switched off; the objects stay active, so their colliders go on
    // working.
    for (fw::GameObject* ground : rt.findObjectsWithTag("GroundColliders"))
        if (auto* r = ground->getComponent<fw::MeshRenderer>()) r->setEnabled(false);

    Player = rt.findWithTag("Player");
    // With no templates either, Player stays empty.
    if (Player || Players.empty()) return;
    int index = prefs().getInt(PrefKeys::PlayerIndex, 0);
    // The stored index may not fit this scene's list. Rider 0 exists because an empty list has
    // already returned, and the preference itself is left as it was.
    if (index < 0 || index >= static_cast<int>(Players.size())) {
        log().write("PlayerIndex " + std::to_string(index) + " has no rider; riding rider 0");
        index = 0;
    }
    Player = &rt.instantiate(Players[static_cast<std::size_t>(index)]);
}

void GameController::onDeactivate() {
    ToviEvents::OnGameStart.remove<&GameController::GameStart>(this);
}

void GameController::describe(fw::FieldVisitor& f) {
    Tovi::describe(f);
    f.field("isGameStarted", isGameStarted);
    fw::refs(f, "ScriptsToEnable", ScriptsToEnable);
    f.field("Players", Players);
    fw::refs(f, "Scripts", Scripts);
    f.field("startColor", startColor);
}
