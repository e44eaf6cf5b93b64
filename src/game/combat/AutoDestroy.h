#pragma once
// Removes its object `timeToDestroy` seconds of game time after the object starts.

#include "platform/data/Registry.h"
#include "platform/engine/Component.h"

namespace rl {

class AutoDestroy final : public Behaviour {
 public:
  float timeToDestroy = 0.0f;  // seconds

  void Start() override;
  static void Register(TypeRegistry& registry);
};

}  // namespace rl
