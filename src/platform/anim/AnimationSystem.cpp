#include "platform/anim/AnimationSystem.h"

#include "platform/anim/Animation.h"

namespace rl {

AnimationSystem::AnimationSystem(World& world) : world_(world) {
  world_.AddSystem(SystemPhase::Animation, this);
  world_.ProvideService<AnimationSystem>(this);
}

AnimationSystem::~AnimationSystem() {
  for (Animation* p : players_) p->system_ = nullptr;
  if (world_.service<AnimationSystem>() == this) world_.ProvideService<AnimationSystem>(nullptr);
  world_.RemoveSystem(this);
}

void AnimationSystem::Join(Animation& player) {
  if (player.system_) return;
  player.system_ = this;
  player.systemSlot_ = players_.size();
  players_.push_back(&player);
}

void AnimationSystem::Leave(Animation& player) {
  if (player.system_ != this) return;
  size_t slot = player.systemSlot_;
  players_[slot] = players_.back();
  players_[slot]->systemSlot_ = slot;
  players_.pop_back();
  player.system_ = nullptr;
}

void AnimationSystem::Step(World&, float scaledDeltaTime) {
  // Players are only stepped here; none joins or leaves during the step.
  for (Animation* p : players_)
    if (p->enabled()) p->Step(scaledDeltaTime);
}

}  // namespace rl
