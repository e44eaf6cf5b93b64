/*
 * Gathers the enemy types' registrations into one call by passing the same registry to each type's
 * own Register. It keeps no state, and a new enemy component becomes known through this call only
 * once its Register is added to the list.
 */
#include "game/enemies/EnemyTypes.h"

#include "game/enemies/BodyHitTable.h"
#include "game/enemies/BulletScript.h"
#include "game/enemies/EnemyAINavMesh.h"
#include "game/enemies/EnemyAINavMeshAlert1.h"
#include "game/enemies/EnemyCheckingScript.h"
#include "game/enemies/Hit_Body.h"
#include "game/enemies/Patrolling.h"
#include "game/enemies/SoldierDamageManager.h"
#include "game/enemies/Waypoints.h"

namespace rl {

void RegisterEnemyTypes(TypeRegistry& registry) {
  TPSA_AI_WayPoint::Register(registry);
  DrawGizmosScript::Register(registry);
  EnemyAINavMesh::Register(registry);
  EnemyAINavMeshAlert1::Register(registry);
  Patrolling::Register(registry);
  BulletScript::Register(registry);
  Hit_Body::Register(registry);
  SoldierDamageManager::Register(registry);
  EnemyCheckingScript::Register(registry);
  BoneTagCheck::Register(registry);
}

}  // namespace rl
