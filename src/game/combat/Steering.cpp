#include "game/combat/Steering.h"

namespace rl {

void SteerToward(Transform& self, Vec3 target, float rotationSpeed, float accelerate, float dt) {
  // The position and the forward axis are read once each: turning moves no object's own position.
  const Vec3 from = self.position();
  const Vec3 toTarget = target - from;
  const float distance = glm::length(toTarget);
  float facing = 0.0f;
  Vec3 forward;
  if (distance > 1e-6f) {
    // No turn in a frame of no time: a paused enemy keeps its orientation to the bit.
    if (const float turn = dt * rotationSpeed; turn > 0.0f)
      self.SetRotation(Slerp(self.rotation(), LookRotation(toTarget, kUp), turn));
    forward = self.forward();
    facing = glm::dot(toTarget / distance, forward);
  } else {
    forward = self.forward();
  }
  self.SetPosition(from + forward * ((facing + accelerate) * dt));
}

}  // namespace rl
