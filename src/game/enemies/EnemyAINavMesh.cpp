/*
 * Connects the standard soldier to the logic it shares with the alerted one: every callback and
 * action passes the soldier itself to SoldierLogic, which keeps no state of its own. Start settles
 * the alert delay, which has to happen before the first Update counts it down.
 */
#include "game/enemies/EnemyAINavMesh.h"

#include "game/enemies/SoldierLogic.h"

namespace rl {

void EnemyAINavMesh::Awake() { SoldierLogic<EnemyAINavMesh>::Awake(*this); }

void EnemyAINavMesh::Start() {
  // With waitForWalk the alert delay is drawn now; otherwise randomTime keeps its scene value.
  if (waitForWalk) SoldierLogic<EnemyAINavMesh>::DrawAlertDelay(*this);
  // Runs with or without a drawn delay, so a scene value of totaltime is replaced either way.
  SoldierLogic<EnemyAINavMesh>::StartTimers(*this);
}

void EnemyAINavMesh::Update() { SoldierLogic<EnemyAINavMesh>::Update(*this); }
void EnemyAINavMesh::OnlyWalking() { SoldierLogic<EnemyAINavMesh>::OnlyWalking(*this); }
void EnemyAINavMesh::walk() { SoldierLogic<EnemyAINavMesh>::Walk(*this); }
void EnemyAINavMesh::MoveTowardFiringPoint() { SoldierLogic<EnemyAINavMesh>::MoveTowardFiringPoint(*this); }
void EnemyAINavMesh::BulletSpawning() { SoldierLogic<EnemyAINavMesh>::BulletSpawning(*this); }

void EnemyAINavMesh::Register(TypeRegistry& registry) { RegisterSoldier<EnemyAINavMesh>(registry, "EnemyAINavMesh"); }

}  // namespace rl
