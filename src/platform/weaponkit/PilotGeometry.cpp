/*
 * Stateless helpers that turn scene data into the angles and yes-or-no answers a pilot steers by.
 * Nothing is cached, so each call reads the transforms and components as they stand at that
 * moment.
 */
#include "platform/weaponkit/PilotGeometry.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/weaponkit/HitReceiver.h"

namespace rl::pilot {

float Degrees(float radians) { return radians * 57.29578f; }

float Wrap180(float degrees) {
  // fmod keeps the sign of its input, so a negative remainder is lifted by a full turn: 190 gives
  // 10 and then -170, while -190 gives -10, 350 and then 170.
  degrees = std::fmod(degrees + 180.0f, 360.0f);
  if (degrees < 0.0f) degrees += 360.0f;
  return degrees - 180.0f;
}

float YawOf(Vec3 d) { return Degrees(std::atan2(d.x, d.z)); }

float PitchOf(Vec3 d) {
  float len = glm::length(d);
  // Rounding can push the ratio just past 1, where asin gives NaN, hence the clamp; a direction of
  // almost no length counts as level.
  return len > 1e-6f ? Degrees(std::asin(std::clamp(d.y / len, -1.0f, 1.0f))) : 0.0f;
}

bool HasReceiver(const GameObject& object) {
  for (const auto& c : object.components())
    if (auto* r = dynamic_cast<const HitReceiver*>(c.get()); r && r->enabled()) return true;
  return false;
}

bool InTree(const GameObject* object, const GameObject& root) {
  for (const Transform* t = object ? &object->transform() : nullptr; t; t = t->parent())
    if (&t->gameObject() == &root) return true;
  return false;
}

float Thickness(const ShapeSize& s) {
  switch (s.shape) {
    case ColliderShape::Box: return std::min({s.halfExtents.x, s.halfExtents.y, s.halfExtents.z});
    default: return s.radius;
  }
}

Vec3 CentreOf(const Collider& c) {
  const Transform& t = c.gameObject().transform();
  return t.position() + t.rotation() * c.Size().center;
}

bool PathFree(const World& world, Vec3 from, Vec3 dir, float distance, const RaycastOptions& options) {
  constexpr float kHeights[] = {-0.6f, 0.0f, 0.8f};
  RaycastHit hit;
  // The rays run 0.6 past the distance, so a wall just behind the end point blocks the walk too.
  for (float h : kHeights)
    if (physics::Raycast(world, from + Vec3(0.0f, h, 0.0f), dir, distance + 0.6f, hit, options)) return false;
  return true;
}

}  // namespace rl::pilot
