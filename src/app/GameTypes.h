#pragma once

namespace rl {
class TypeRegistry;
// Registers every component type the scenes may name (UI, game flow, ...) with `registry`,
// before any scene is read.
void RegisterGameTypes(TypeRegistry& registry);
}  // namespace rl
