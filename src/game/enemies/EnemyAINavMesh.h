#pragma once
// The standard enemy soldier: patrols a cycle of waypoints until its alert delay runs out, then
// runs to its firing position and from there alternates 4-second firing phases (turned toward
// the player, one bullet about every 0.8 s) with 2.5-second reloads, until it is killed. A
// killed soldier plays its death clip and is removed 4 seconds after its first dead frame.

#include "game/enemies/ArmedSoldier.h"
#include "platform/data/Registry.h"

namespace rl {

class EnemyAINavMesh final : public ArmedSoldier {
 public:
  EnemyAINavMesh();

  bool waitForWalk = false;  // draw the alert delay at start

  void Start() override;

  static void Register(TypeRegistry& registry);
};

}  // namespace rl
