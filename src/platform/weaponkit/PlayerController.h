#pragma once
// The player's walk: the "Horizontal" and "Vertical" axes move the character controller on its
// object at `walkSpeed` along the view's heading (the `view` object's forward, flattened; the own
// forward without a view), with gravity. The view itself (a camera child) is turned by the look
// control; an autopilot drives the player through the look axes and the fire input alone.

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace rl {

class GameObject;

class PlayerController : public Behaviour {
 public:
  float walkSpeed = 4.0f;  // units/s at full axis
  float gravity = 20.0f;   // units/s² while not grounded
  Ref<GameObject> view;    // whose heading the axes follow; null: this object's
  float fallSpeed = 0.0f;  // current downward speed, units/s

  void Update() override;
};

}  // namespace rl
