#pragma once
// Steps every enabled Animation of an active object once a frame (frame phase 7). The world tells
// it of the players enabled and disabled; an enabled player starts its default clip. A world
// without the system animates nothing.

#include "platform/anim/Animation.h"
#include "platform/engine/World.h"

namespace rl {

class AnimationSystem final : public ComponentSystem<Animation> {
 public:
  // Adds itself to the world's animation phase; removes itself when it dies.
  explicit AnimationSystem(World& world);
  ~AnimationSystem() override;
  AnimationSystem(const AnimationSystem&) = delete;
  AnimationSystem& operator=(const AnimationSystem&) = delete;

  void Step(World& world, float scaledDeltaTime) override;
  size_t playerCount() const { return enabledComponents().size(); }

 private:
  void OnEnabled(Animation& player) override;

  World& world_;
};

}  // namespace rl
