/*
 * Copies a waypoint's world position into its position field whenever it changes, and registers
 * both marker components by name, the second one without fields.
 */
#include "game/enemies/Waypoints.h"

namespace rl {

void TPSA_AI_WayPoint::Awake() { current = &gameObject(); }

void TPSA_AI_WayPoint::Update() {
  if (!current) return;
  const Vec3 now = current->transform().position();
  if (now != position) position = now;
}

void TPSA_AI_WayPoint::Register(TypeRegistry& registry) {
  registry.Add<TPSA_AI_WayPoint>("TPSA_AI_WayPoint")
      .Field("current", &TPSA_AI_WayPoint::current)
      .Field("position", &TPSA_AI_WayPoint::position);
}

void DrawGizmosScript::Register(TypeRegistry& registry) { registry.Add<DrawGizmosScript>("DrawGizmosScript"); }

}  // namespace rl
