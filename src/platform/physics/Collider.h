#pragma once
// Colliders: a box, a sphere or a capsule on any object of a tree. A collider under a rigid body
// (on the body's object or below it, with no other body between) moves with that body; any other
// collider (walls, the ground, bone colliders) follows its object's transform every frame.
// The object's layer (GameObject::layer, named in assets/config/physics.json) decides what it
// can touch. Sizes are scaled by the object's world scale.

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace rl {

class PhysicsSystem;
class Rigidbody;

enum class ColliderShape { Box, Sphere, Capsule };
enum class Axis { X = 0, Y = 1, Z = 2 };

// The shape in the collider object's own frame, world scale applied: what the physics world builds.
struct ShapeSize {
  ColliderShape shape = ColliderShape::Box;
  Vec3 halfExtents{0.5f};  // box
  float radius = 0.5f;     // sphere, capsule
  float height = 2.0f;     // capsule: end to end, at least 2 × radius
  Axis axis = Axis::Y;     // capsule
  Vec3 center{0.0f};       // scaled offset from the object's origin, in its own axes
  bool upright = false;    // posed without the object's rotation (the character controller)
  friend bool operator==(const ShapeSize&, const ShapeSize&) = default;
};

class Collider : public Component {
 public:
  ~Collider() override;

  Vec3 center{0.0f};       // offset from the object's origin, in its own axes
  bool isTrigger = false;  // touched by nothing, struck by no sweep; rays skip it unless asked

  // The rigid body this collider moves with, if any.
  Rigidbody* attachedRigidbody() const { return body_; }
  // The shape with the object's world scale applied.
  ShapeSize Size() const;
  // The shape at a given world scale of the object.
  virtual ShapeSize SizeAt(Vec3 worldScale) const = 0;

 private:
  friend class PhysicsSystem;
  PhysicsSystem* system_ = nullptr;  // set while registered
  Rigidbody* body_ = nullptr;        // set by the system
  size_t entry_ = SIZE_MAX;          // the system's slot for it
};

class BoxCollider : public Collider {
 public:
  Vec3 size{1.0f};  // edge lengths along the own axes; none negative
  ShapeSize SizeAt(Vec3 worldScale) const override;
};

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;  // not negative; scaled by the largest scale component
  ShapeSize SizeAt(Vec3 worldScale) const override;
};

class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;  // not negative
  float height = 2.0f;  // end to end along `axis`, caps included; less than 2 × radius counts as a sphere
  Axis axis = Axis::Y;  // the capsule's long axis, in the object's own axes
  ShapeSize SizeAt(Vec3 worldScale) const override;
};

}  // namespace rl
