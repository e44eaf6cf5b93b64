#pragma once
// How both pilots (the expert and the human-like one) work the controls: the walk axes toward a
// direction, and a key held down or let go.

#include "platform/engine/Input.h"
#include "platform/engine/Math.h"

namespace rl {

class GameObject;
class World;

namespace pilot {

// Sets "Horizontal" and "Vertical" to walk along the level part of `direction` as `view` faces;
// both 0 when there is no such direction.
void WalkAlong(World& world, const GameObject& view, Vec3 direction);
// Presses `key` when it should be down and is up, releases it when it should be up and is down.
void HoldKey(World& world, KeyCode key, bool down);

}  // namespace pilot
}  // namespace rl
