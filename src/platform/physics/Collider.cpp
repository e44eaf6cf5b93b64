/*
 * Turns each collider's own dimensions and an object's world scale into the ShapeSize that
 * collision shapes are built from. Size reads the current scale and passes it to the virtual
 * SizeAt. Lengths take the scale's magnitude, while the centre keeps its sign, so a mirrored
 * object moves its offset across.
 */
#include "platform/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/physics/CharacterController.h"

namespace rl {
namespace {

float Largest(Vec3 v) { return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)}); }
// Sizes from data or scripts: never negative, never past what a level could hold (so that no
// bound overflows a float further on).
constexpr float kLargestSize = 1e5f;
// NaN, infinity and negatives become 0, and larger values stop at kLargestSize.
float NonNegative(float f) { return std::isfinite(f) && f > 0.0f ? std::min(f, kLargestSize) : 0.0f; }

}  // namespace

ShapeSize Collider::Size() const { return SizeAt(transform().lossyScale()); }

ShapeSize BoxCollider::SizeAt(Vec3 s) const {
  ShapeSize out;
  out.shape = ColliderShape::Box;
  out.halfExtents = {NonNegative(size.x * std::abs(s.x)) * 0.5f, NonNegative(size.y * std::abs(s.y)) * 0.5f,
                     NonNegative(size.z * std::abs(s.z)) * 0.5f};
  out.center = center * s;
  return out;
}

ShapeSize SphereCollider::SizeAt(Vec3 s) const {
  ShapeSize out;
  out.shape = ColliderShape::Sphere;
  out.radius = NonNegative(radius * Largest(s));
  out.center = center * s;
  return out;
}

ShapeSize CapsuleCollider::SizeAt(Vec3 s) const {
  int a = static_cast<int>(axis) % 3;
  // The long axis is left out, so stretching the capsule lengthwise does not thicken it.
  Vec3 across = s;
  across[a] = 0.0f;
  ShapeSize out;
  out.shape = ColliderShape::Capsule;
  out.axis = static_cast<Axis>(a);
  out.radius = NonNegative(radius * Largest(across));
  // With radius 0.5, height 2, axis Y and scale (3, 1, 2), the radius is 1.5 and the height rises
  // from 2 to 3, a sphere.
  out.height = std::max(NonNegative(height * std::abs(s[a])), 2.0f * out.radius);
  out.center = center * s;
  return out;
}

ShapeSize CharacterController::SizeAt(Vec3 s) const {
  ShapeSize out;
  out.shape = ColliderShape::Capsule;
  out.axis = Axis::Y;
  out.upright = true;
  out.radius = NonNegative(radius * std::max(std::abs(s.x), std::abs(s.z)));
  out.height = std::max(NonNegative(height * std::abs(s.y)), 2.0f * out.radius);
  out.center = center * s;
  return out;
}

}  // namespace rl
