#pragma once
// The steering step every enemy moves by (soldiers and tanks alike): turn part of the way toward
// a target, then move along the own forward axis by how well the enemy now faces it plus a bias.

#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"

namespace rl {

// With target T and position P: the rotation slerps toward the look rotation along T - P (world
// up as up) by the fraction dt × rotationSpeed (capped at 1); then c = unit(T - P) · forward, and
// the object moves along its forward axis by (c + accelerate) × dt. Forward speed therefore lies
// between accelerate − 1 and accelerate + 1 units per second; an enemy facing away backs up while
// it turns. Standing on the target, it neither turns nor aims and moves by accelerate × dt.
void SteerToward(Transform& self, Vec3 target, float rotationSpeed, float accelerate, float dt);

}  // namespace rl
