#pragma once
#include "platform/data/Registry.h"

namespace rl {
// Registers the waypoint markers, the three soldiers, bullets and hit rules with the registry.
void RegisterEnemyTypes(TypeRegistry& registry);
}  // namespace rl
