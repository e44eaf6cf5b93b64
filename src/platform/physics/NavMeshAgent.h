#pragma once
// A navigation agent. In this game the enemies steer their own transforms; the agent only
// records whether it has been told to stop. It plans and moves nothing.

#include "platform/engine/Component.h"

namespace rl {

class NavMeshAgent : public Component {
 public:
  float speed = 3.5f;      // units/s, for scene data; nothing moves by it
  bool isStopped = false;  // set by Stop, cleared by Resume

  void Stop() { isStopped = true; }
  void Resume() { isStopped = false; }
};

}  // namespace rl
