#pragma once
// The hit-point receiver: each hit takes the shot's damage from `hp`. It calls Dead(suffix)
//  - at a hit that carries a dead-body index and takes hp from 1 or more to 0 or less, with that index;
//  - every frame while hp is 0 or less, with an index drawn from 0 to deadbody's length − 1
//    (never with an empty list).
// Dead with an index outside the list does nothing. A subclass adds the game's rule to Dead and
// then calls DamageManager::Dead for the kit's own bookkeeping.

#include <string>
#include <vector>

#include "platform/weaponkit/HitReceiver.h"

namespace rl {

class DamageManager : public HitReceiver {
 public:
  int32_t hp = 100;                   // hit points left
  std::vector<std::string> deadbody;  // dead-body entries (templates of the fallen body)
  bool dead = false;                  // Dead has run with a valid index
  int32_t deathCount = 0;             // times Dead has run with a valid index

  // Takes the damage; a killing hit with a dead-body index calls Dead at once.
  void OnHit(const RaycastHit& hit, const Shot& bullet) override;
  // The death operation, with a dead-body index; an index outside `deadbody` does nothing.
  virtual void Dead(int32_t suffix);
  // Dead-body index 0 (the scene's button form of Dead).
  void Die() { Dead(0); }

  void Update() override;
};

}  // namespace rl
