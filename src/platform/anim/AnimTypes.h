#pragma once
#include "platform/data/Registry.h"

namespace rl {
// Registers the clip player ("Animation") with the registry.
void RegisterAnimTypes(TypeRegistry& registry);
}  // namespace rl
