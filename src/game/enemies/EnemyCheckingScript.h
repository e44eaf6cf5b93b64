#pragma once
// Reveals `target` once the soldier on the same object is dead (every frame while it is). Finds
// the standard or the alerted soldier.

#include "game/combat/SoldierParts.h"
#include "platform/data/Registry.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace rl {

class EnemyCheckingScript final : public Behaviour {
 public:
  Ref<GameObject> target;  // the object to reveal

  void Update() override;
  static void Register(TypeRegistry& registry);

 private:
  SoldierParts parts_;
};

}  // namespace rl
