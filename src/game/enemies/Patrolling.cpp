/*
 * Drives a soldier that does nothing but patrol. While isDead is exactly 1, each frame measures
 * the distance to the current waypoint, moves on to the next one on arrival, and steers with the
 * walk clip playing. With another value, Update plays the death clip and asks for removal instead.
 * SoldierDamageManager raises isDead on the same object, and that field is the link between the
 * two.
 */
#include "game/enemies/Patrolling.h"

#include <fmt/format.h>
#include <glm/geometric.hpp>

#include "game/combat/Steering.h"
#include "game/enemies/SoldierChecks.h"
#include "platform/anim/Animation.h"
#include "platform/engine/World.h"

namespace rl {

namespace {
constexpr const char* kWalkClip = "@-walk_02";
constexpr const char* kDeathClip = "@-death_01";
constexpr float kArrival = 2.0f;
constexpr int32_t kLastPatrolIndex = 2;
constexpr float kRemoveAfterDeath = 3.0f;
}  // namespace

void Patrolling::Awake() { parts_.animation = gameObject().GetComponent<Animation>(); }

void Patrolling::Start() {
  isDead = 1;
  totalWaypoints = static_cast<int32_t>(waypoints.size());
  // The upper bound is excluded, so three waypoints draw 0, 1 or 2. With five, a start at 4 is
  // possible, but the first arrival then makes it 5 and wraps it to 0.
  currentWayPoint = world().random().Range(0, totalWaypoints);
  rotationSpeed = 3.0f;
  accelerate = 1.0f;
}

void Patrolling::Update() {
  if (isDead == 1) {
    OnlyWalking();
    return;
  }
  PlayClip(parts_, gameObject(), kDeathClip);
  // Asked again in each frame until the object goes; the first request fixes the time, so repeats
  // do not postpone it.
  world().Destroy(&gameObject(), kRemoveAfterDeath);
}

void Patrolling::OnlyWalking() {
  GameObject* point =
      PatrolPointOrReport(parts_, gameObject(), waypoints, currentWayPoint, "the patrol step is skipped");
  if (!point) return;
  currentWaypointDistance = glm::distance(transform().position(), point->transform().position());
  if (currentWaypointDistance < kArrival) {
    // The index moves before walk() looks the point up, so the soldier turns toward the new target
    // in this same frame, while currentWaypointDistance still holds the distance to the old one.
    ++currentWayPoint;
    if (currentWayPoint > kLastPatrolIndex) currentWayPoint = 0;
  }
  walk();
  PlayClip(parts_, gameObject(), kWalkClip);
}

void Patrolling::walk() { SteerTowardPoint(*this, WaypointAt(waypoints, currentWayPoint)); }

void Patrolling::Register(TypeRegistry& registry) {
  auto type = registry.Add<Patrolling>("Patrolling");
  AddPatrolFields(type, 3)
      .Field("isDead", &Patrolling::isDead)
      .Action("OnlyWalking", &Patrolling::OnlyWalking)
      .Action("walk", &Patrolling::walk)
      .Validate([](const Patrolling& p, std::vector<FieldProblem>& out) {
        CheckSoldierClips(p.gameObject(), {kWalkClip, kDeathClip}, out);
      });
}

}  // namespace rl
