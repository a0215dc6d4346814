#include "engine/physics/PhysicsModule.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/WheelCollider.h"
#include "engine/reflect/ClassRegistry.h"
#include "engine/scene/Runtime.h"

namespace fw {

void registerPhysicsComponents(ClassRegistry& classes) {
    classes.add<RigidBody>("RigidBody");
    classes.add<BoxCollider>("BoxCollider");
    classes.add<SphereCollider>("SphereCollider");
    classes.add<CapsuleCollider>("CapsuleCollider");
    classes.add<WheelCollider>("WheelCollider");
}

void installPhysics(Runtime& rt) {
    if (!physicsOf(rt)) rt.addSystem(std::make_unique<PhysicsWorld>());
}

PhysicsWorld* physicsOf(Runtime& rt) {
    return rt.system<PhysicsWorld>();
}

} // namespace fw
