#pragma once
// Hit receivers: components on a collider's object that the rifle hands each hit to. A receiver's
// OnHit holds the game's rules for the hit (a subclass overrides it); after it the kit's own
// handling follows: the hit sound and a short hit burst at the point.

#include <cstdint>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/physics/Physics.h"

namespace rl {

class GameObject;

// The bullet a hit carries: who fired, along which ray, how hard.
struct Shot {
  GameObject* shooter = nullptr;     // the rifle's object
  Vec3 origin{0.0f};                 // where the ray started (the camera)
  Vec3 direction{0.0f, 0.0f, 1.0f};  // unit length
  int32_t damage = 0;                // hit points it takes
  int32_t deadBodyIndex = -1;        // the dead-body entry a killing hit picks; -1: none
};

class HitReceiver : public Behaviour {
 public:
  HitReceiver() : hitSound("HitSound") {}

  AudioClip hitSound;                  // played at each hit; empty: none
  std::string hitEffect = "HitBurst";  // template made at the hit point, facing out of the surface; empty: none
  int32_t hitCount = 0;                // hits received so far

  // The game's rules for one hit; nothing here.
  virtual void OnHit(const RaycastHit& hit, const Shot& bullet);

  // What the rifle calls for each hit on this receiver's collider: OnHit, then the kit's handling.
  void ReceiveHit(const RaycastHit& hit, const Shot& bullet);
};

// Hands a hit to every enabled receiver on the struck collider's object, in component order.
// Returns how many received it.
int DeliverHit(const RaycastHit& hit, const Shot& bullet);

}  // namespace rl
