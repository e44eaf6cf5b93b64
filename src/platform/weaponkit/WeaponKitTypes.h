#pragma once
#include <memory>

#include "platform/audio/AudioTypes.h"
#include "platform/data/Registry.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/weaponkit/DamageManager.h"

namespace rl {

// The receiver's fields (hitSound, hitEffect, hitCount) for a type derived from HitReceiver:
//   AddHitReceiverFields(registry.Add<Hit_Body>("Hit_Body"));
template <class T>
TypeBuilder<T>& AddHitReceiverFields(TypeBuilder<T>& b) {
  b.Field("hitSound", static_cast<AudioClip T::*>(&HitReceiver::hitSound));
  b.Field("hitEffect", static_cast<std::string T::*>(&HitReceiver::hitEffect));
  b.Field("hitCount", static_cast<int32_t T::*>(&HitReceiver::hitCount));
  return b;
}

// The receiver's and DamageManager's fields (hp, deadbody, dead, deathCount) and its Die
// operation, for a type derived from DamageManager.
template <class T>
TypeBuilder<T>& AddDamageManagerFields(TypeBuilder<T>& b) {
  AddHitReceiverFields(b);
  b.Field("hp", static_cast<int32_t T::*>(&DamageManager::hp));
  b.Field("deadbody", static_cast<std::vector<std::string> T::*>(&DamageManager::deadbody));
  b.Field("dead", static_cast<bool T::*>(&DamageManager::dead));
  b.Field("deathCount", static_cast<int32_t T::*>(&DamageManager::deathCount));
  b.Action("Die", static_cast<void (T::*)()>(&DamageManager::Die));
  return b;
}

// Registers HitReceiver, DamageManager, PlayerController, Rifle and SightOverlay. With `layers`,
// the checks report rifle hit layers that no physics layer has.
void RegisterWeaponKitTypes(TypeRegistry& registry, std::shared_ptr<const PhysicsLayers> layers = nullptr);
}  // namespace rl
