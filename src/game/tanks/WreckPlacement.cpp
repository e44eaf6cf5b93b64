/*
 * Moves a wreck to its tank and holds its colliders back: OnEnable fills heldOff_, and Update
 * empties it once the tank reference is no longer set.
 */
#include "game/tanks/WreckPlacement.h"

#include "platform/physics/Collider.h"

namespace rl {

void WreckPlacement::OnEnable() {
  const GameObject* from = tank.get();
  if (!from || from->destroyPending()) return;
  transform().SetPosition(from->transform().position());
  transform().SetRotation(from->transform().rotation());
  std::vector<Collider*> colliders;
  gameObject().GetComponentsInChildren<Collider>(colliders);
  for (Collider* c : colliders)
    if (c->enabled()) {
      c->SetEnabled(false);
      // Only colliders found switched on are noted, so one that was already off is not turned on
      // later.
      heldOff_.push_back(Ref<Component>(c));
    }
}

void WreckPlacement::Update() {
  if (heldOff_.empty() || tank) return;
  for (Ref<Component>& c : heldOff_)
    if (Component* collider = c.get()) collider->SetEnabled(true);
  heldOff_.clear();
}

void WreckPlacement::Register(TypeRegistry& registry) {
  registry.Add<WreckPlacement>("WreckPlacement").Field("tank", &WreckPlacement::tank);
}

}  // namespace rl
