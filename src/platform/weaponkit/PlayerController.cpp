/*
 * Turns the two walk axes into a move each frame: the input is clamped, laid along the view's
 * flattened heading, then handed to the character controller together with the fall, or applied as
 * a plain translation when there is no controller.
 */
#include "platform/weaponkit/PlayerController.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/physics/CharacterController.h"

namespace rl {

void PlayerController::Update() {
  const float dt = world().time().deltaTime;
  if (dt <= 0.0f) return;
  const Input& input = world().input();
  float h = std::clamp(input.GetAxis("Horizontal"), -1.0f, 1.0f);
  float v = std::clamp(input.GetAxis("Vertical"), -1.0f, 1.0f);
  const Transform& heading = view ? view->transform() : transform();
  Vec3 forward = heading.forward();
  forward.y = 0.0f;
  forward = glm::length(forward) > 1e-6f ? glm::normalize(forward) : kForward;
  Vec3 right{forward.z, 0.0f, -forward.x};  // +X when facing +Z (left-handed, +Y up)
  Vec3 walk = forward * v + right * h;
  // Caps diagonals: both axes at 1 give a length of 1.41, cut to 1, while a half-pressed axis
  // keeps its slower pace.
  if (glm::length(walk) > 1.0f) walk = glm::normalize(walk);
  CharacterController* controller = gameObject().GetComponent<CharacterController>();
  if (!controller) {
    transform().Translate(walk * walkSpeed * dt, Space::World);
    return;
  }
  // Added on the ground too; the reset after the move keeps it from building up.
  fallSpeed += gravity * dt;
  Vec3 motion = walk * walkSpeed * dt + Vec3(0.0f, -fallSpeed * dt, 0.0f);
  controller->Move(motion);
  if (controller->isGrounded()) fallSpeed = 0.0f;
}

}  // namespace rl
