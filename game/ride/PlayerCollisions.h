#pragma once
// What the rider touches: an obstacle ends the ride, a coin is collected, a save point is
// remembered (in the rider controller and in the preference store).
#include "engine/physics/Collider.h"
#include "engine/scene/Handles.h"
#include "game/core/Tovi.h"
#include "game/ride/PlayerController.h"

class PlayerCollisions : public Tovi {
  public:
    fw::ObjectRef CycleCollider;
    fw::ObjectRef CharacterCollider;
    fw::ComponentRef<fw::Collider> deathCollider;
    fw::ComponentRef<fw::Animator> PlayerAnim;
    fw::ObjectRef CoinParticle;
    fw::ComponentRef<PlayerController> playerScript;

    void onStart() override;
    void onCollisionBegin(const fw::ContactInfo& contact) override;
    void onTriggerEnter(const fw::ContactInfo& contact) override;

    void describe(fw::FieldVisitor& f) override;

  private:
    // Several of the rider's colliders can meet one obstacle at once; that is one crash, and
    // the ride is settled (and paid) once for it.
    double lastCrashTime_ = -1;
};
