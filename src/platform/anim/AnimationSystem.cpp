#include "platform/anim/AnimationSystem.h"

namespace rl {

AnimationSystem::AnimationSystem(World& world) : world_(world) { world_.AddSystem(SystemPhase::Animation, this); }

AnimationSystem::~AnimationSystem() { world_.RemoveSystem(this); }

void AnimationSystem::OnEnabled(Animation& player) {
  if (!player.clip.empty() && !player.isPlaying()) player.Play(player.clip);
}

void AnimationSystem::Step(World&, float scaledDeltaTime) {
  // The world is locked during the step: no player is enabled or disabled meanwhile.
  for (Animation* p : enabledComponents()) p->Step(scaledDeltaTime);
}

}  // namespace rl
