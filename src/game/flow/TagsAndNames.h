#pragma once
// The tags and object names the game's code and its scenes agree on. The bone tags of a
// soldier's colliders are the body-hit table's (game/enemies/BodyHitTable.h).

namespace rl::tags {
inline constexpr const char* kPlayer = "Player";  // the player's character
inline constexpr const char* kEnemy = "Enemy";    // every soldier and tank; the mission state counts it
}  // namespace rl::tags

namespace rl::names {
inline constexpr const char* kGameMaster = "GameMaster";  // carries GameMaster: hits on the player find it
inline constexpr const char* kPlayer = "Player";          // the object tank shells home on
}  // namespace rl::names
