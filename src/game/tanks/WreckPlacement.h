#pragma once
// On a tank's wreck: each time the wreck is shown while its tank is still there, it takes the
// tank's world position and rotation, so that a tank destroyed on its way to its firing position
// leaves its wreck where it burned, not at the spot the level laid the wreck out. Without a tank
// the wreck stays where the scene put it.

#include "platform/data/Registry.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace rl {

class WreckPlacement final : public Behaviour {
 public:
  Ref<GameObject> tank;  // the tank this is the wreck of

  void OnEnable() override;
  static void Register(TypeRegistry& registry);
};

}  // namespace rl
