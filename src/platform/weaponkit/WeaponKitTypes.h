#pragma once
#include <memory>

#include "platform/data/Registry.h"
#include "platform/physics/PhysicsLayers.h"

namespace rl {
// Registers HitReceiver, DamageManager, PlayerController, Rifle and SightOverlay. With `layers`,
// the checks report rifle hit layers that no physics layer has.
void RegisterWeaponKitTypes(TypeRegistry& registry, std::shared_ptr<const PhysicsLayers> layers = nullptr);
}  // namespace rl
