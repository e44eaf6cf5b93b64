#include "game/enemies/EnemyAINavMeshAlert1.h"

namespace rl {

// Runs at 3.0 once running; a reload frame leaves the muzzle flash as it is.
EnemyAINavMeshAlert1::EnemyAINavMeshAlert1() : ArmedSoldier({.runAccelerate = 3.0f, .reloadHidesFlash = false}) {}

void EnemyAINavMeshAlert1::Start() {
  // The alert delay is always drawn: a scene value of randomTime is replaced.
  DrawAlertDelay();
  StartTimers();
}

void EnemyAINavMeshAlert1::Register(TypeRegistry& registry) {
  RegisterSoldier<EnemyAINavMeshAlert1>(registry, "EnemyAINavMeshAlert1");
}

}  // namespace rl
