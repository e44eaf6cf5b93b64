#pragma once
#include "platform/data/Registry.h"

namespace rl {
// Registers the tanks, their guns, shells and wrecks with the registry.
void RegisterTankTypes(TypeRegistry& registry);
}  // namespace rl
