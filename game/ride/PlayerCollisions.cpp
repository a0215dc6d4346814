#include "game/ride/PlayerCollisions.h"

#include <charconv>
#include <string>

#include "engine/physics/Collider.h"
#include "engine/prefs/Preferences.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "game/core/PrefKeys.h"
#include "game/ride/PlayerController.h"

void PlayerCollisions::onStart() {
    playerScript = gameObject().getComponent<PlayerController>();
}

void PlayerCollisions::onCollisionBegin(const fw::ContactInfo& contact) {
    if (!playerScript || playerScript->currentPlayerState != playerStates::alive) return;
    if (playerScript->revivePending()) return; // waiting at the save point, out of harm's way
    if (!contact.other || contact.other->tag() != "Obstacle") return;
    if (time().time() == lastCrashTime_) return;
    lastCrashTime_ = time().time();
    ToviEvents::OnGameEnd.raise();
}

void PlayerCollisions::onTriggerEnter(const fw::ContactInfo& contact) {
    fw::GameObject* other = contact.other;
    // Several of the rider's colliders can enter one coin in the same step; once collected it
    // is off and the later entries are stale.
    if (!other || !other->activeInHierarchy()) return;
    if (other->name().find("Coin") != std::string::npos) {
        ToviEvents::ToviActionCall.raise(std::string("EmitCoinParticle"));
        PlayerSingleShotSound("Coin");
        other->setActive(false);
        SetCoinCount(CoinCount() + 1);
        PlayerSingleShotSound("Coin");
    }
    if (other->tag().find("sevePoint") != std::string::npos) {
        // Each of the rider's colliders enters the tall trigger; the save point is taken once.
        if (playerScript && playerScript->sevePoint.get() == other) return;
        if (playerScript) playerScript->sevePoint = other;
        prefs().setFloat(PrefKeys::X, other->transform().position().x);
        char text[32];
        const auto end = std::to_chars(text, text + sizeof text, prefs().getFloat(PrefKeys::X, 0)).ptr;
        log().write("保存点: " + std::string(text, end));
    }
}

void PlayerCollisions::describe(fw::FieldVisitor& f) {
    Tovi::describe(f);
    f.field("CycleCollider", CycleCollider);
    f.field("CharacterCollider", CharacterCollider);
    f.field("deathCollider", deathCollider);
    f.field("PlayerAnim", PlayerAnim);
    f.field("CoinParticle", CoinParticle);
    f.field("playerScript", playerScript);
}
