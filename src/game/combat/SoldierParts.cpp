/*
 * Helpers for enemy patrol and animation that carry on when scene data is incomplete. A missing
 * waypoint or Animation is reported through SoldierParts, whose `reported` bits keep a fault met
 * every frame from filling the log.
 */
#include "game/combat/SoldierParts.h"

#include <fmt/format.h>

#include "platform/anim/Animation.h"
#include "platform/engine/Log.h"

namespace rl {

namespace {
constexpr float kCrossFadeSeconds = 0.3f;
}  // namespace

void SoldierParts::Report(EnemyProblem problem, const GameObject& self, std::string_view message) {
  // Each problem must have its own bit, or reporting one would silence another.
  const auto bit = static_cast<uint32_t>(problem);
  if (reported & bit) return;
  reported |= bit;
  Log::Error(fmt::format("\"{}\": {}", self.path(), message));
}

GameObject* WaypointAt(const std::vector<Ref<GameObject>>& list, int32_t index) {
  // The sign is tested first, because a negative index cast to size_t would become huge.
  if (index < 0 || static_cast<size_t>(index) >= list.size()) return nullptr;
  return list[static_cast<size_t>(index)].get();
}

GameObject* PatrolPointOrReport(SoldierParts& parts, const GameObject& self, const std::vector<Ref<GameObject>>& list,
                                int32_t index, std::string_view skipped) {
  GameObject* point = WaypointAt(list, index);
  if (!point) {
    // Tells an empty entry from an index outside the list: with 3 entries, index 3 is "no entry".
    const bool there = index >= 0 && static_cast<size_t>(index) < list.size();
    parts.Report(EnemyProblem::NoPatrolPoint, self,
                 there ? fmt::format("waypoints entry {} names no object (null, or removed); {}", index, skipped)
                       : fmt::format("waypoints has no entry {} (it has {}); {}", index, list.size(), skipped));
  }
  // Still null after a report, so callers must check it.
  return point;
}

void PlayClip(SoldierParts& parts, const GameObject& self, std::string_view clip, float speed) {
  Animation* animation = parts.animation.get();
  if (!animation) {
    parts.Report(EnemyProblem::NoAnimation, self, "no Animation on the enemy's object; it moves without clips");
    return;
  }
  // A negative speed means leaving the clip's speed as it is.
  if (speed >= 0.0f) animation->SetSpeed(clip, speed);
  animation->CrossFade(clip, kCrossFadeSeconds);
}

}  // namespace rl
