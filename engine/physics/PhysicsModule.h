#pragma once
// The physics module: its component classes and its system.
namespace fw {

class ClassRegistry;
class PhysicsWorld;
class Runtime;

/// Registers RigidBody, BoxCollider, SphereCollider, CapsuleCollider and WheelCollider.
void registerPhysicsComponents(ClassRegistry& classes);
/// Adds the PhysicsWorld system (once; a second call does nothing); physics components that are
/// already running join it.
void installPhysics(Runtime& rt);
/// The runtime's physics world, or nullptr when physics is not installed.
PhysicsWorld* physicsOf(Runtime& rt);

} // namespace fw
