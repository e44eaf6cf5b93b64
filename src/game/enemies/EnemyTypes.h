#pragma once
#include "platform/data/Registry.h"

namespace rl {
// Registers the waypoint markers, the three soldiers, bullets, hit rules, the tanks and their
// guns and shells with the registry.
void RegisterEnemyTypes(TypeRegistry& registry);
}  // namespace rl
