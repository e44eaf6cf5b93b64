/*
 * Turns raw saved integers into answers the game can use, such as muted, ads off, or level open.
 * The level functions build on LevelKey, whose empty result marks a level that has no key and must
 * be tested before the store is used.
 */
#include "game/flow/SavedKeys.h"

#include <fmt/format.h>

#include "platform/services/Platform.h"

namespace rl {

std::string LevelKey(int32_t level) {
  if (level < 1 || level > keys::kLastKeyedLevel) return {};
  return fmt::format("L{}", level);
}

bool IsMuted(const PrefsStore& store) { return store.GetInt(keys::kSound) == 1; }

float PlayVolume(const PrefsStore& store) { return IsMuted(store) ? 0.0f : 1.0f; }

bool AdsDisabled(const PrefsStore& store) { return store.GetInt(keys::kNoAds) != 0; }

int32_t ChosenLevel(const PrefsStore& store) { return store.GetInt(keys::kLevelDescription); }

bool IsLevelNumber(int32_t level) { return level >= 1 && level <= keys::kLevelCount; }

bool IsLevelCleared(const PrefsStore& store, int32_t level) {
  // Without the empty test, level 10 would query the store with an empty key.
  const std::string key = LevelKey(level);
  return !key.empty() && store.GetInt(key) == 1;
}

bool IsLevelOpen(const PrefsStore& store, int32_t level) {
  // Level 1 needs its own case: the rule below would ask for level 0, which has no key and so
  // never counts as cleared. Level 10 depends on "L9", and level 11 is refused by IsLevelNumber.
  if (level == 1) return true;
  return IsLevelNumber(level) && IsLevelCleared(store, level - 1);
}

void MarkLevelCleared(PrefsStore& store, int32_t level) {
  const std::string key = LevelKey(level);
  // The complete screen asks every frame; a key already at 1 needs no new write to disk.
  if (!key.empty() && store.GetInt(key) != 1) store.SetInt(key, 1);
}

PrefsStore& SavedKeyStore(World& world) { return Platform::Of(world).store(); }

}  // namespace rl
