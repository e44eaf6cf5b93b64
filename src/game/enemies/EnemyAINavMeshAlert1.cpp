/*
 * Hands the alerted soldier's callbacks and actions to SoldierLogic instantiated for this class,
 * so that SoldierRules supplies its own settings: a run bias of 3.0 instead of 1.5, and a muzzle
 * flash that the reload state leaves as it is.
 */
#include "game/enemies/EnemyAINavMeshAlert1.h"

#include "game/enemies/SoldierLogic.h"

namespace rl {

void EnemyAINavMeshAlert1::Awake() { SoldierLogic<EnemyAINavMeshAlert1>::Awake(*this); }

// A draw of 5 gives little more than 4 seconds of patrol, because the countdown ends below 1.
void EnemyAINavMeshAlert1::Start() {
  // The alert delay is always drawn: a scene value of randomTime is replaced.
  SoldierLogic<EnemyAINavMeshAlert1>::DrawAlertDelay(*this);
  SoldierLogic<EnemyAINavMeshAlert1>::StartTimers(*this);
}

void EnemyAINavMeshAlert1::Update() { SoldierLogic<EnemyAINavMeshAlert1>::Update(*this); }
void EnemyAINavMeshAlert1::OnlyWalking() { SoldierLogic<EnemyAINavMeshAlert1>::OnlyWalking(*this); }
void EnemyAINavMeshAlert1::walk() { SoldierLogic<EnemyAINavMeshAlert1>::Walk(*this); }
void EnemyAINavMeshAlert1::MoveTowardFiringPoint() { SoldierLogic<EnemyAINavMeshAlert1>::MoveTowardFiringPoint(*this); }
void EnemyAINavMeshAlert1::BulletSpawning() { SoldierLogic<EnemyAINavMeshAlert1>::BulletSpawning(*this); }

void EnemyAINavMeshAlert1::Register(TypeRegistry& registry) { RegisterSoldier<EnemyAINavMeshAlert1>(registry, "EnemyAINavMeshAlert1"); }

}  // namespace rl
