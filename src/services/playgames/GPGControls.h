#pragma once
// The main menu's play-games buttons: sign in and the achievements view. They reach the manager
// through GPGManager::Instance at each press, so they keep working when the menu is loaded again
// and its own manager object (a duplicate then) has removed itself. No manager: nothing happens.

#include "platform/data/Registry.h"
#include "platform/engine/Component.h"

namespace rl {

class GPGControls final : public Behaviour {
 public:
  void SignIn();
  void Achievements();

  static void Register(TypeRegistry& registry);
};

}  // namespace rl
