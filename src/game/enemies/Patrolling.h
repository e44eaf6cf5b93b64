#pragma once
// The patrolling soldier: walks a cycle of waypoints, arriving 2 units short of each, until its
// hit-point receiver kills it; then plays its death clip and is removed 3 seconds later. It
// never fires. Note the sense of isDead: exactly 1 is alive.

#include <cstdint>
#include <vector>

#include "game/combat/SoldierParts.h"
#include "platform/data/Registry.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace rl {

class Patrolling final : public Behaviour {
 public:
  std::vector<Ref<GameObject>> waypoints;  // patrol points; indices 0, 1, 2 are cycled
  int32_t totalWaypoints = 0;              // length of waypoints, at start
  int32_t currentWayPoint = 0;             // current target; drawn at start
  float currentWaypointDistance = 0.0f;    // distance to the current target this frame
  float rotationSpeed = 3.0f;              // turning factor of the steering step
  float accelerate = 1.0f;                 // forward-speed bias of the steering step
  int32_t isDead = 1;                      // exactly 1 = alive; raised by the death rule

  void Awake() override;
  void Start() override;
  void Update() override;

  void OnlyWalking();
  void walk();

  static void Register(TypeRegistry& registry);

 private:
  SoldierParts parts_;
};

}  // namespace rl
