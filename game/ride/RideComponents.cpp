/*
 * Binds each ride component type to the string it is looked up by, in one pass over the registry
 * passed in. A new ride component needs both its include and a line in this function, and changing
 * a string cuts off data that still uses the old name.
 */
#include "game/ride/RideComponents.h"

#include "engine/reflect/ClassRegistry.h"
#include "game/ride/CameraControler.h"
#include "game/ride/CameraController.h"
#include "game/ride/CameraShake.h"
#include "game/ride/FreezeRigidBodies.h"
#include "game/ride/GameController.h"
#include "game/ride/GhostRider.h"
#include "game/ride/InputController.h"
#include "game/ride/KeyHints.h"
#include "game/ride/PlayerCollisions.h"
#include "game/ride/PlayerController.h"
#include "game/ride/PlayerData.h"
#include "game/ride/RagDollDataCopier.h"
#include "game/ride/RiderPose.h"
#include "game/ride/SmoothFollow.h"
#include "game/ride/Tutorial.h"

void registerRideComponents(fw::ClassRegistry& classes) {
    classes.add<GameController>("GameController");
    classes.add<PlayerController>("PlayerController");
    classes.add<InputController>("InputController");
    classes.add<PlayerCollisions>("PlayerCollisions");
    // CameraControler and CameraController are two separate classes with their own headers, so the
    // one-letter difference must stay in both the types and the strings.
    classes.add<CameraControler>("CameraControler");
    classes.add<CameraController>("CameraController");
    classes.add<SmoothFollow>("SmoothFollow");
    classes.add<CameraShake>("CameraShake");
    classes.add<GhostRider>("GhostRider");
    classes.add<RagDollDataCopier>("RagDollDataCopier");
    classes.add<FreezeRigidBodies>("FreezeRigidBodies");
    classes.add<PlayerData>("PlayerData");
    classes.add<Tutorial>("Tutorial");
    classes.add<KeyHints>("KeyHints");
    classes.add<RiderPose>("RiderPose");
}
