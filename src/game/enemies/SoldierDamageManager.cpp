#include "game/enemies/SoldierDamageManager.h"

#include <fmt/format.h>

#include "game/enemies/Patrolling.h"
#include "platform/audio/AudioTypes.h"
#include "platform/engine/Log.h"

namespace rl {

void SoldierDamageManager::Dead(int32_t suffix) {
  if (suffix < 0 || static_cast<size_t>(suffix) >= deadbody.size()) return;
  if (Patrolling* soldier = gameObject().GetComponent<Patrolling>())
    ++soldier->isDead;
  else if (!reported_) {
    reported_ = true;
    Log::Error(fmt::format("\"{}\": SoldierDamageManager has no Patrolling on its object; its deaths kill no one",
                           gameObject().path()));
  }
  DamageManager::Dead(suffix);
}

void SoldierDamageManager::Register(TypeRegistry& registry) {
  registry.Add<SoldierDamageManager>("SoldierDamageManager")
      .Field("hitSound", static_cast<AudioClip SoldierDamageManager::*>(&HitReceiver::hitSound))
      .Field("hitEffect", static_cast<std::string SoldierDamageManager::*>(&HitReceiver::hitEffect))
      .Field("hitCount", static_cast<int32_t SoldierDamageManager::*>(&HitReceiver::hitCount))
      .Field("hp", static_cast<int32_t SoldierDamageManager::*>(&DamageManager::hp))
      .Field("deadbody", static_cast<std::vector<std::string> SoldierDamageManager::*>(&DamageManager::deadbody))
      .Field("dead", static_cast<bool SoldierDamageManager::*>(&DamageManager::dead))
      .Field("deathCount", static_cast<int32_t SoldierDamageManager::*>(&DamageManager::deathCount))
      .Validate([](const SoldierDamageManager& d, std::vector<FieldProblem>& out) {
        if (!d.gameObject().GetComponent<Patrolling>()) out.push_back({"", "needs a Patrolling on its object"});
      });
}

}  // namespace rl
