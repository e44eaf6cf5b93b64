#pragma once
// The player's kinematic character controller: an upright capsule that is moved only by Move. A
// move sweeps the capsule against the collision world (the layers its object's layer touches),
// stops at what it strikes and slides along it, so it walks on the ground, slides along walls
// and never passes through them. Bullets and rays strike it like any collider.

#include "platform/physics/Collider.h"

namespace rl {

class CharacterController : public Collider {
 public:
  float radius = 0.4f;       // not negative
  float height = 1.8f;       // end to end, caps included
  float skinWidth = 0.02f;   // kept between the capsule and what it touches
  float slopeLimit = 45.0f;  // degrees: a surface at most this steep counts as ground
  float stepOffset = 0.3f;   // a ledge up to this high is stepped onto, not stopped at

  // Moves by `motion` (world units), stopping at and sliding along what it strikes; returns the
  // motion made. Does nothing (returns zero) while the controller is not in a physics world.
  // The same move from the same place, while nothing it could meet has changed, is answered
  // from the last one without a query.
  Vec3 Move(Vec3 motion);
  // Standing on ground after the last Move.
  bool isGrounded() const { return grounded_; }
  // Something other than ground was struck during the last Move.
  bool collidedSides() const { return sides_; }

  ShapeSize SizeAt(Vec3 worldScale) const override;

 private:
  bool grounded_ = false;
  bool sides_ = false;
};

}  // namespace rl
