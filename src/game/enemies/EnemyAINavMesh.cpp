#include "game/enemies/EnemyAINavMesh.h"

namespace rl {

// Runs at 1.5 once running; a reload frame hides the muzzle flash.
EnemyAINavMesh::EnemyAINavMesh() : ArmedSoldier({.runAccelerate = 1.5f, .reloadHidesFlash = true}) {}

void EnemyAINavMesh::Start() {
  // With waitForWalk the alert delay is drawn now; otherwise randomTime keeps its scene value.
  if (waitForWalk) DrawAlertDelay();
  StartTimers();
}

void EnemyAINavMesh::Register(TypeRegistry& registry) { RegisterSoldier<EnemyAINavMesh>(registry, "EnemyAINavMesh"); }

}  // namespace rl
