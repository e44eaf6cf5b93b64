#pragma once
// The body-hit receiver on soldiers' bone colliders and tanks' hulls: a hit on a bone collider
// kills the soldier the body-hit table finds that many levels up (the standard or the alerted
// soldier); a hit on a collider tagged "Enemy" adds one step of damage to the TankScript on the
// collider's own object. Each such hit adds 1 to "Score", also on an enemy already dead. Then
// the kit's own hit handling follows (hit sound and burst).

#include "platform/data/Registry.h"
#include "platform/weaponkit/HitReceiver.h"

namespace rl {

class Hit_Body final : public HitReceiver {
 public:
  void OnHit(const RaycastHit& hit, const Shot& bullet) override;

  static void Register(TypeRegistry& registry);
  // Why a Hit_Body on `object` could not apply the rule (no soldier at the table depth, no
  // TankScript on a hull), or empty when it can; what `ridgeline check` reports.
  static std::string ProblemOn(const GameObject& object);
};

}  // namespace rl
