#pragma once
// What a hit does to the player and to the score, shared by bullets, shells and the hit rules.

#include <cstdint>

namespace rl {

class World;

// Subtracts `amount` from the health bar (totalHealthBarLength of the GameMaster on the object
// named "GameMaster"); without one, logs an error and changes nothing.
void DamagePlayer(World& world, int32_t amount);

// Adds 1 to the saved "Score" (0 when never written).
void AddScore(World& world);

}  // namespace rl
