#include "game/combat/Steering.h"

namespace rl {

void SteerToward(Transform& self, Vec3 target, float rotationSpeed, float accelerate, float dt) {
  const Vec3 toTarget = target - self.position();
  const float distance = glm::length(toTarget);
  float facing = 0.0f;
  if (distance > 1e-6f) {
    // No turn in a frame of no time: a paused enemy keeps its orientation to the bit.
    if (const float turn = dt * rotationSpeed; turn > 0.0f)
      self.SetRotation(Slerp(self.rotation(), LookRotation(toTarget, kUp), turn));
    facing = glm::dot(toTarget / distance, self.forward());
  }
  self.SetPosition(self.position() + self.forward() * ((facing + accelerate) * dt));
}

}  // namespace rl
