#pragma once
// On a tank's wreck: each time the wreck is shown while its tank is still there, it takes the
// tank's world position and rotation, so that a tank destroyed on its way to its firing position
// leaves its wreck where it burned, not at the spot the level laid the wreck out. Without a tank
// the wreck stays where the scene put it. While the tank still burns (its last 0.2 s before it is
// removed) the wreck's colliders stay off, so the shots that strike there reach the tank's hull
// and count as on any tank; they come on once the tank is gone.

#include <vector>

#include "platform/data/Registry.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace rl {

class WreckPlacement final : public Behaviour {
 public:
  Ref<GameObject> tank;  // the tank this is the wreck of

  void OnEnable() override;
  void Update() override;
  static void Register(TypeRegistry& registry);

 private:
  std::vector<Ref<Component>> heldOff_;  // colliders switched off until the tank is gone
};

}  // namespace rl
