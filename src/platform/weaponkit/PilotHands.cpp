/*
 * Turns a wanted walk direction or key state into writes on the world's input, so a pilot acts
 * through the same axes and keys as the game reads.
 */
#include "platform/weaponkit/PilotHands.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"

namespace rl::pilot {

void WalkAlong(World& world, const GameObject& view, Vec3 direction) {
  Input& input = world.input();
  Vec3 forward = view.transform().forward();
  forward.y = 0.0f;
  direction.y = 0.0f;
  // Both stay 0 when the view looks straight up or down; they are still written below, which ends
  // an earlier walk.
  float h = 0.0f, v = 0.0f;
  if (glm::length(forward) > 1e-6f && glm::length(direction) > 1e-6f) {
    forward = glm::normalize(forward);
    direction = glm::normalize(direction);
    // A forward of (0, 0, 1) gives a right of (1, 0, 0), so walking toward +X sets h to 1 and v to
    // 0.
    Vec3 right{forward.z, 0.0f, -forward.x};
    v = glm::dot(direction, forward);
    h = glm::dot(direction, right);
  }
  input.SetAxis("Horizontal", h);
  input.SetAxis("Vertical", v);
}

void HoldKey(World& world, KeyCode key, bool down) {
  Input& input = world.input();
  if (down && !input.GetKey(key)) input.PressKey(key);
  if (!down && input.GetKey(key)) input.ReleaseKey(key);
}

}  // namespace rl::pilot
