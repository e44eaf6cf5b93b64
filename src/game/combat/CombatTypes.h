#pragma once
#include "platform/data/Registry.h"

namespace rl {
// Registers what the soldiers and the tanks share (timed removal) with the registry.
void RegisterCombatTypes(TypeRegistry& registry);
}  // namespace rl
