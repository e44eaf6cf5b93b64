/*
 * Passes each button press on to the manager of the button's own world, and publishes both
 * operations by name so that scene data can bind them.
 */
#include "services/playgames/GPGControls.h"

#include "services/playgames/GPGManager.h"

namespace rl {

void GPGControls::SignIn() {
  if (GPGManager* manager = GPGManager::Instance(world())) manager->GPGSignIn();
}

void GPGControls::Achievements() {
  if (GPGManager* manager = GPGManager::Instance(world())) manager->ShowAchievement();
}

void GPGControls::Register(TypeRegistry& registry) {
  registry.Add<GPGControls>("GPGControls")
      .Action("SignIn", &GPGControls::SignIn)
      .Action("Achievements", &GPGControls::Achievements);
}

}  // namespace rl
