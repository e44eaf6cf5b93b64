#pragma once
// A rigid body: moves the object it is on (and the colliders of its tree) under gravity, forces and
// its velocity. A moving body sweeps its main collider (the first one on its own object, else the
// first one below) along each frame's motion against the collision world, so that a fast body
// strikes a thin wall it would jump over in one frame; at a contact it stops along the contact
// normal and slides along the surface. Bodies do not spin: contacts change their velocity, never
// their rotation (which the game sets through the transform).
//
// A kinematic body is moved by its transform only (game code, animation); others strike it.

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace rl {

class PhysicsSystem;
class Collider;

enum class ForceMode {
  Force,           // mass × units/s², over the step: velocity += force / mass × dt
  Acceleration,    // units/s², over the step, whatever the mass: velocity += a × dt
  Impulse,         // mass × units/s, at once: velocity += impulse / mass
  VelocityChange,  // units/s, at once, whatever the mass
};

class Rigidbody : public Component {
 public:
  ~Rigidbody() override;

  float mass = 1.0f;            // more than 0
  bool useGravity = true;       // gravity (0, -9.81, 0) units/s² while set
  bool isKinematic = false;     // moved by its transform only
  bool freezeRotation = false;  // the physics never turns it (it never does; kept for scene data)
  Vec3 velocity{0.0f};          // units/s, world axes; measured from the motion for a kinematic body

  // Forces act over the next physics step and are then cleared: apply them every frame.
  void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
  // The first collider the body sweeps (on its own object first), or null.
  Collider* mainCollider() const;

 private:
  friend class PhysicsSystem;
  PhysicsSystem* system_ = nullptr;
  size_t entry_ = SIZE_MAX;
  Vec3 acceleration_{0.0f};    // gathered from Force and Acceleration for the next step
  Vec3 velocityChange_{0.0f};  // gathered from Impulse and VelocityChange
};

}  // namespace rl
