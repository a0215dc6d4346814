/*
 * Ties each track component type to the string the class registry knows it by, so that one call
 * makes the whole set available by name.
 */
#include "game/track/TrackComponents.h"

#include "engine/reflect/ClassRegistry.h"
#include "game/track/AutoMoveAndRotate.h"
#include "game/track/MaterialRandomChanger.h"
#include "game/track/MeterialcolorChange.h"
#include "game/track/ObjectCreatorOnScene.h"
#include "game/track/ObjectRotate.h"
#include "game/track/PoolManager.h"
#include "game/track/RestartLevel.h"
#include "game/track/SetRandomTextureToMaterial.h"
#include "game/track/TrignometricMovement.h"
#include "game/track/TrignometricRotation.h"
#include "game/track/TrignometricScale.h"
#include "game/track/TripleTransformRepeater.h"
#include "game/track/pingPongRotate.h"
#include "game/track/smoothRandomNoise.h"

// Each string repeats its class name letter for letter, spelling and lower-case initials included.
// Scene files use these strings, so renaming a C++ class must leave its string as it is. A new
// component needs its header included above as well as a line here, since the template takes the
// complete type.
void registerTrackComponents(fw::ClassRegistry& classes) {
    classes.add<ObjectCreatorOnScene>("ObjectCreatorOnScene");
    classes.add<TripleTransformRepeater>("TripleTransformRepeater");
    classes.add<PoolManager>("PoolManager");
    classes.add<RestartLevel>("RestartLevel");
    classes.add<TrignometricMovement>("TrignometricMovement");
    classes.add<TrignometricRotation>("TrignometricRotation");
    classes.add<TrignometricScale>("TrignometricScale");
    classes.add<pingPongRotate>("pingPongRotate");
    classes.add<ObjectRotate>("ObjectRotate");
    classes.add<AutoMoveAndRotate>("AutoMoveAndRotate");
    classes.add<smoothRandomNoise>("smoothRandomNoise");
    classes.add<MaterialRandomChanger>("MaterialRandomChanger");
    classes.add<MeterialcolorChange>("MeterialcolorChange");
    classes.add<SetRandomTextureToMaterial>("SetRandomTextureToMaterial");
}
