/*
 * Connects the physics components to the rest of the engine: their classes are registered under
 * the names a ClassRegistry knows them by, and a runtime gets at most one PhysicsWorld, which
 * physicsOf finds again.
 */
#include "engine/physics/PhysicsModule.h"

#include <vector>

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
    if (physicsOf(rt)) return;
    auto& world = static_cast<PhysicsWorld&>(rt.addSystem(std::make_unique<PhysicsWorld>()));
    // Components that started running before the world existed join it now, bodies first.
    std::vector<Component*> running;
    // Gathers the running components first and adds them afterwards, so the walk over the objects
    // is finished before the world sees any of them. Colliders added below get their bodies at the
    // next physics step.
    rt.forEachObject([&](GameObject& o) {
        for (const auto& c : o.components())
            if (c->isRunning()) running.push_back(c.get());
    });
    for (Component* c : running)
        if (auto* b = dynamic_cast<RigidBody*>(c)) world.add(*b);
    for (Component* c : running) {
        if (auto* collider = dynamic_cast<Collider*>(c)) world.add(*collider);
        if (auto* wheel = dynamic_cast<WheelCollider*>(c)) world.add(*wheel);
    }
}

PhysicsWorld* physicsOf(Runtime& rt) {
    return rt.system<PhysicsWorld>();
}

} // namespace fw
