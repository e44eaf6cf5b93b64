#include "platform/weaponkit/HitReceiver.h"

#include <vector>

#include "platform/audio/SoundSystem.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Saturating.h"
#include "platform/engine/World.h"
#include "platform/physics/Collider.h"

namespace rl {

void HitReceiver::OnHit(const RaycastHit&, const Shot&) {}

void HitReceiver::ReceiveHit(const RaycastHit& hit, const Shot& bullet) {
  SaturatingIncrement(hitCount);
  OnHit(hit, bullet);
  // The kit's own handling, after the game's rules.
  if (SoundSystem* sound = SoundSystem::Of(world())) sound->PlayAt(hitSound, hit.point);
  if (!hitEffect.empty()) {
    Vec3 out = glm::length(hit.normal) > 1e-6f ? hit.normal : -bullet.direction;
    world().Instantiate(hitEffect, hit.point, LookRotation(out));
  }
}

int DeliverHit(const RaycastHit& hit, const Shot& bullet) {
  if (!hit.gameObject) return 0;
  // The list may change while receivers run (a rule adding or removing components): copy it.
  std::vector<Ref<HitReceiver>> receivers;
  for (const auto& c : hit.gameObject->components())
    if (auto* r = dynamic_cast<HitReceiver*>(c.get()); r && r->enabled()) receivers.emplace_back(r);
  int n = 0;
  for (const Ref<HitReceiver>& r : receivers)
    if (HitReceiver* receiver = r.get()) {
      receiver->ReceiveHit(hit, bullet);
      ++n;
    }
  return n;
}

}  // namespace rl
