/*
 * Applies a hit's effects to state kept elsewhere: health in the GameMaster component, score in
 * the saved keys. Both sums saturate instead of wrapping around.
 */
#include "game/combat/HitRules.h"

#include "game/flow/GameMaster.h"
#include "game/flow/SavedKeys.h"
#include "game/flow/TagsAndNames.h"
#include "platform/engine/Log.h"
#include "platform/engine/Saturating.h"
#include "platform/engine/World.h"
#include "platform/prefs/Prefs.h"

namespace rl {

void DamagePlayer(World& world, int32_t amount) {
  GameObject* holder = world.FindKept(names::kGameMaster);
  GameMaster* master = holder ? holder->GetComponent<GameMaster>() : nullptr;
  if (!master) {
    Log::Error("a hit on the player found no GameMaster on an object named \"GameMaster\"; no health lost");
    return;
  }
  // There is no floor at 0 here: with 10 left, a hit of 25 leaves -15.
  master->totalHealthBarLength = SaturatingAdd(master->totalHealthBarLength, -amount);
}

void AddScore(World& world) {
  PrefsStore& store = SavedKeyStore(world);
  // A save may hold the largest score already: it stays there.
  store.SetInt(keys::kScore, SaturatingAdd(store.GetInt(keys::kScore), int32_t{1}));
}

}  // namespace rl
