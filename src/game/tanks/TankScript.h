#pragma once
// An enemy tank: drives to its firing position (entry 0 of its waypoints), stops within 1 unit
// and arms its gun. Hull hits raise its damage counter: it burns from 3 (two hits) and at 6 (the
// fifth hit) reveals its wreck, makes one explosion and is removed 0.2 seconds later.

#include <cstdint>
#include <string>
#include <vector>

#include "game/combat/HullHit.h"
#include "game/combat/SoldierParts.h"
#include "platform/data/Registry.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Saturating.h"

namespace rl {

class TankScript final : public Behaviour, public HullHit {
 public:
  std::vector<Ref<GameObject>> waypoints;  // only entry 0 is used: the firing position
  int32_t totalWaypoints = 0;              // length of waypoints, at start
  int32_t currentWayPoint = 0;             // stays 0
  float currentWaypointDistance = 0.0f;    // distance to the target this driving frame
  float rotationSpeed = 3.0f;              // turning factor of the steering step
  float accelerate = 1.0f;                 // forward-speed bias of the steering step
  int32_t isDead = 1;                      // damage: 1-2 intact, 3-5 burning, 6 or more destroyed
  bool isFiring = false;                   // arms the gun on arrival; never cleared
  Ref<GameObject> fireObject;              // burning effect, shown from damage 3 on
  std::string explosionPrefab;             // template made at destruction ("Explosion", at start)
  int32_t addd = 1;                        // destruction latch: 1 not done, 2 done
  Ref<GameObject> destroyedTank;           // wreck revealed at destruction

  void Start() override;
  void Update() override;

  // A hull hit raises the damage counter by one.
  void TakeHullHit() override { SaturatingIncrement(isDead); }

  void OnlyWalking();
  void walk();

  static void Register(TypeRegistry& registry);

 private:
  SoldierParts parts_;
};

}  // namespace rl
