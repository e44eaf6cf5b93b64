#pragma once
// Physics queries and events as game code sees them. The physics world itself is the engine's
// physics system (PhysicsSystem.h, frame phase 4); these helpers find it in the world and do
// nothing (report no hit) when the world has none.
//
// Collision events: OnCollisionEnter(const Collision&) on the enabled behaviours of both objects,
// once when a pair of colliders starts touching (not again while they stay in touch), dispatched
// after the physics step. A pair touches when a moving rigid body's sweep strikes the other
// collider, or the body rests against it. Collision::gameObject is the other collider's object
// (read its name and tag), `point` the contact point, `normal` the surface normal at the contact
// pointing toward the receiving object, `relativeVelocity` the other's velocity minus the
// receiver's.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/physics/PhysicsLayers.h"

namespace rl {

class Collider;
class GameObject;
class World;

struct RaycastHit {
  Collider* collider = nullptr;      // the collider struck
  GameObject* gameObject = nullptr;  // its object
  Vec3 point{0.0f};                  // where the ray met its surface
  Vec3 normal{0.0f};                 // the surface normal there, unit length
  float distance = 0.0f;             // from the ray's origin
};

struct RaycastOptions {
  LayerMask layers = kAllLayers;           // only colliders on these layers
  bool hitTriggers = false;                // trigger colliders are skipped unless set
  const GameObject* ignoreTree = nullptr;  // colliders of this object and its descendants are skipped
};

namespace physics {

// The first collider along the ray from `origin` in `direction` (need not be unit length) within
// `maxDistance`; false when nothing is struck, the direction is zero or the world has no physics.
bool Raycast(const World& world, Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit,
             const RaycastOptions& options = {});
// The mask of the named layers of the world's physics (0 for unknown names, or no physics).
LayerMask LayerMaskOf(const World& world, const std::vector<std::string>& names);

}  // namespace physics
}  // namespace rl
