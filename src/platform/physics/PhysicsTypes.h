#pragma once
#include <memory>

#include "platform/data/Registry.h"
#include "platform/physics/PhysicsLayers.h"

namespace rl {
// Registers the colliders, Rigidbody, CharacterController and NavMeshAgent. With `layers`, the
// checks also report a collider on an object whose layer no physics layer has.
void RegisterPhysicsTypes(TypeRegistry& registry, std::shared_ptr<const PhysicsLayers> layers = nullptr);
}  // namespace rl
