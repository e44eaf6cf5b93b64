/*
 * Turns a death reported by the weapon kit into a raised isDead on the Patrolling beside it, which
 * that soldier's Update reads, and then passes the call on to the base DamageManager.
 */
#include "game/enemies/SoldierDamageManager.h"

#include <fmt/format.h>

#include "game/enemies/Patrolling.h"
#include "platform/engine/Log.h"
#include "platform/engine/Saturating.h"
#include "platform/weaponkit/WeaponKitTypes.h"

namespace rl {

void SoldierDamageManager::Dead(int32_t suffix) {
  // The sign test must come first, because the cast would turn -1 into a huge index. With an empty
  // list 0 >= 0 holds, so the base call is skipped too.
  if (suffix < 0 || static_cast<size_t>(suffix) >= deadbody.size()) return;
  // Saturating, so that repeated deaths cannot overflow the counter and bring it round to 1, the
  // alive value.
  if (Patrolling* soldier = gameObject().GetComponent<Patrolling>()) SaturatingIncrement(soldier->isDead);
  else if (!reported_) {
    reported_ = true;
    Log::Error(fmt::format("\"{}\": SoldierDamageManager has no Patrolling on its object; its deaths kill no one",
                           gameObject().path()));
  }
  DamageManager::Dead(suffix);
}

void SoldierDamageManager::Register(TypeRegistry& registry) {
  auto type = registry.Add<SoldierDamageManager>("SoldierDamageManager");
  AddDamageManagerFields(type).Validate([](const SoldierDamageManager& d, std::vector<FieldProblem>& out) {
    if (!d.gameObject().GetComponent<Patrolling>()) out.push_back({"", "needs a Patrolling on its object"});
  });
}

}  // namespace rl
