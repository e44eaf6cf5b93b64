#pragma once
// The steering step every enemy moves by (soldiers and tanks alike): turn part of the way toward
// a target, then move along the own forward axis by how well the enemy now faces it plus a bias.

#include <cstddef>

#include "platform/data/Registry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/World.h"

namespace rl {

// With target T and position P: the rotation slerps toward the look rotation along T - P (world
// up as up) by the fraction dt × rotationSpeed (capped at 1); then c = unit(T - P) · forward, and
// the object moves along its forward axis by (c + accelerate) × dt. Forward speed therefore lies
// between accelerate − 1 and accelerate + 1 units per second; an enemy facing away backs up while
// it turns. Standing on the target, it neither turns nor aims and moves by accelerate × dt.
void SteerToward(Transform& self, Vec3 target, float rotationSpeed, float accelerate, float dt);

// The steering step of `enemy` toward `point` (nothing without one) by the enemy's own
// rotationSpeed and accelerate over the frame's time: every enemy's walk.
template <class Enemy>
void SteerTowardPoint(Enemy& enemy, GameObject* point) {
  if (point)
    SteerToward(enemy.transform(), point->transform().position(), enemy.rotationSpeed, enemy.accelerate,
                enemy.world().time().deltaTime);
}

// The patrol's fields as every enemy registers them, in this order: `waypoints` (at least
// `fewestWaypoints`), `totalWaypoints`, `currentWayPoint`, `currentWaypointDistance`,
// `rotationSpeed`, `accelerate`.
template <class Enemy>
TypeBuilder<Enemy>& AddPatrolFields(TypeBuilder<Enemy>& type, size_t fewestWaypoints) {
  return type.Field("waypoints", &Enemy::waypoints)
      .MinEntries(fewestWaypoints)
      .Field("totalWaypoints", &Enemy::totalWaypoints)
      .Field("currentWayPoint", &Enemy::currentWayPoint)
      .Field("currentWaypointDistance", &Enemy::currentWaypointDistance)
      .Range(limit::kDistance)
      .Field("rotationSpeed", &Enemy::rotationSpeed)
      .Range(limit::kTurnRate)
      .Field("accelerate", &Enemy::accelerate)
      .Range(limit::kVelocity);
}

}  // namespace rl
