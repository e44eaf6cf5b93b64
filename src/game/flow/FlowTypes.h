#pragma once
#include "platform/data/Registry.h"

namespace rl {
// Registers the game-flow behaviours (mission state, in-game panel, level set-up, ...).
void RegisterFlowTypes(TypeRegistry& registry);
}  // namespace rl
