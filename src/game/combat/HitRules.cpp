#include "game/combat/HitRules.h"

#include "game/flow/GameMaster.h"
#include "game/flow/SavedKeys.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/prefs/Prefs.h"

namespace rl {

void DamagePlayer(World& world, int32_t amount) {
  GameObject* holder = world.Find("GameMaster");
  GameMaster* master = holder ? holder->GetComponent<GameMaster>() : nullptr;
  if (!master) {
    Log::Error("a hit on the player found no GameMaster on an object named \"GameMaster\"; no health lost");
    return;
  }
  master->totalHealthBarLength -= amount;
}

void AddScore(World& world) {
  PrefsStore& store = SavedKeyStore(world);
  store.SetInt(keys::kScore, store.GetInt(keys::kScore) + 1);
}

}  // namespace rl
