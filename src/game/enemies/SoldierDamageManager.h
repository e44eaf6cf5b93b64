#pragma once
// The hit-point receiver of a patrolling soldier: the kit's DamageManager with the game's rule
// in its death operation. Each Dead with an index into `deadbody` adds 1 to the isDead of the
// Patrolling on the same object (1 is alive, so the first such call kills it), then the kit's
// own bookkeeping follows. An empty dead-body list never kills.

#include "platform/data/Registry.h"
#include "platform/weaponkit/DamageManager.h"

namespace rl {

class SoldierDamageManager final : public DamageManager {
 public:
  void Dead(int32_t suffix) override;

  static void Register(TypeRegistry& registry);

 private:
  bool reported_ = false;
};

}  // namespace rl
