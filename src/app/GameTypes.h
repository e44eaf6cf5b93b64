#pragma once

namespace rl {
// Registers every component type the scenes may name (UI, game flow, ...) with the global
// registry; called once at start-up, before any scene is read.
void RegisterGameTypes();
}  // namespace rl
