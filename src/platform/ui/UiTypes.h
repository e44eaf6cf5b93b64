#pragma once
#include "platform/data/Registry.h"

namespace rl {
// Registers the UI components (labels, filled images, buttons, layout) with the type registry.
void RegisterUiTypes(TypeRegistry& registry);
}  // namespace rl
