/*
 * Moves a wreck to its tank's current pose when the wreck is enabled, and leaves it alone if the
 * tank is gone or pending destruction.
 */
#include "game/tanks/WreckPlacement.h"

namespace rl {

void WreckPlacement::OnEnable() {
  const GameObject* from = tank.get();
  if (!from || from->destroyPending()) return;
  transform().SetPosition(from->transform().position());
  transform().SetRotation(from->transform().rotation());
}

void WreckPlacement::Register(TypeRegistry& registry) {
  registry.Add<WreckPlacement>("WreckPlacement").Field("tank", &WreckPlacement::tank);
}

}  // namespace rl
