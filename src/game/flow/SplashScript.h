#pragma once
// The splash screen: the first scene the game opens. It moves on to the main menu at once; the
// splash shows only as long as that load takes.

#include "platform/data/Registry.h"
#include "platform/engine/Component.h"

namespace rl {

class SplashScript final : public Behaviour {
 public:
  void Start() override;

  static void Register(TypeRegistry& registry);
};

}  // namespace rl
