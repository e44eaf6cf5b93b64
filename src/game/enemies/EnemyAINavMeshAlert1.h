#pragma once
// The alerted soldier: the standard soldier's behaviour with an alert delay always drawn at
// start (5 or 6 s, whatever the scene gave), a faster run to its firing position (bias 3.0
// instead of 1.5) and reload frames that leave the muzzle flash as it was. A class of its own:
// what looks for EnemyAINavMesh does not find it.

#include "game/enemies/ArmedSoldier.h"
#include "platform/data/Registry.h"

namespace rl {

class EnemyAINavMeshAlert1 final : public ArmedSoldier {
 public:
  EnemyAINavMeshAlert1();

  void Start() override;

  static void Register(TypeRegistry& registry);
};

}  // namespace rl
