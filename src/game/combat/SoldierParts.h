#pragma once
// What an enemy keeps besides its public fields: the components of its own object it drives, and
// which data problems it has already reported (each once, however many frames it meets them).

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace rl {

class Animation;
class AudioSource;
class NavMeshAgent;

// Problems an enemy meets in its data at run time. Each skips the step that needs the data.
enum class EnemyProblem : uint32_t {
  NoPatrolPoint = 1u << 0,  // the current patrol index is not in the list, or its entry is empty
  NoFiringPoint = 1u << 1,  // the firing list has no entry 0
  NoPlayer = 1u << 2,       // nothing tagged "Player" to aim at
  NoMuzzle = 1u << 3,       // no bulletPoint to fire from
  NoAnimation = 1u << 4,    // no Animation on the enemy's object
  NoSoldier = 1u << 5,      // a helper component without its soldier
};

struct SoldierParts {
  Ref<Animation> animation;
  Ref<AudioSource> audio;
  Ref<NavMeshAgent> agent;
  uint32_t reported = 0;

  // Logs `message` as an error the first time `problem` is met by this enemy.
  void Report(EnemyProblem problem, const GameObject& self, std::string_view message);
};

// The waypoint at `index` of `list`, or null when the index is outside the list or the entry is
// empty (a list shorter than the cycle needs, a removed waypoint).
GameObject* WaypointAt(const std::vector<Ref<GameObject>>& list, int32_t index);

// The waypoint at `index` of `list`, or null after reporting (once per enemy) that the list has
// no such entry and that `skipped` happens instead.
GameObject* PatrolPointOrReport(SoldierParts& parts, const GameObject& self, const std::vector<Ref<GameObject>>& list,
                                int32_t index, std::string_view skipped);

// Asks the enemy's clip player for `clip` with a 0.3-second cross-fade (at `speed` when given).
void PlayClip(SoldierParts& parts, const GameObject& self, std::string_view clip, float speed = -1.0f);

}  // namespace rl
