#pragma once
// Steps every enabled Animation of an active object once a frame (frame phase 7). Players join
// when they are enabled and leave when disabled or destroyed; the system is found by players as
// the world's service of this type, so a world without one animates nothing.

#include <vector>

#include "platform/engine/World.h"

namespace rl {

class Animation;

class AnimationSystem final : public WorldSystem {
 public:
  // Adds itself to the world's animation phase and as its service; removes itself when it dies.
  explicit AnimationSystem(World& world);
  ~AnimationSystem() override;
  AnimationSystem(const AnimationSystem&) = delete;
  AnimationSystem& operator=(const AnimationSystem&) = delete;

  void Step(World& world, float scaledDeltaTime) override;
  size_t playerCount() const { return players_.size(); }

 private:
  friend class Animation;
  void Join(Animation& player);
  void Leave(Animation& player);

  World& world_;
  std::vector<Animation*> players_;
};

}  // namespace rl
