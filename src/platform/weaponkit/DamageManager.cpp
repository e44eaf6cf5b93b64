#include "platform/weaponkit/DamageManager.h"

#include <algorithm>
#include <cstdint>

#include "platform/engine/Saturating.h"
#include "platform/engine/World.h"

namespace rl {

void DamageManager::OnHit(const RaycastHit&, const Shot& bullet) {
  int32_t before = hp;
  // Saturating: a huge damage value must not wrap hp around to a large positive number.
  int64_t after = static_cast<int64_t>(hp) - bullet.damage;
  hp = static_cast<int32_t>(std::clamp<int64_t>(after, INT32_MIN, INT32_MAX));
  if (before >= 1 && hp <= 0 && bullet.deadBodyIndex >= 0) Dead(bullet.deadBodyIndex);
}

void DamageManager::Dead(int32_t suffix) {
  if (suffix < 0 || static_cast<size_t>(suffix) >= deadbody.size()) return;
  dead = true;
  SaturatingIncrement(deathCount);
}

void DamageManager::Update() {
  if (hp > 0 || deadbody.empty()) return;
  int n = static_cast<int>(std::min<size_t>(deadbody.size(), INT32_MAX));
  Dead(world().random().Range(0, n));
}

}  // namespace rl
