#pragma once
// The saved keys: every value the game remembers between runs, their names, and how each is
// read. Nothing else in the game spells a key or interprets a stored value.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/prefs/Prefs.h"

namespace rl {

class World;

namespace keys {
inline constexpr std::string_view kSound = "Sound";                        // 1: muted
inline constexpr std::string_view kScore = "Score";                        // total hits, all runs
inline constexpr std::string_view kNoAds = "NOADS";                        // non-zero: ads off
inline constexpr std::string_view kLevelDescription = "LevelDescription";  // chosen level 1..10
inline constexpr std::string_view kGpgLoggedIn = "GPGLoggedIn";            // present once signed in

inline constexpr int32_t kLevelCount = 10;
// Levels that record their clearing ("L1".."L9"); the tenth has no key.
inline constexpr int32_t kLastKeyedLevel = 9;
}  // namespace keys

// "L1".."L9" for levels 1 to 9; empty for any other level, which has no key.
std::string LevelKey(int32_t level);

// "Sound" reads exactly 1.
bool IsMuted(const PrefsStore& store);
// The global volume a level plays at: 0 when muted, else 1.
float PlayVolume(const PrefsStore& store);
// "NOADS" reads anything but 0.
bool AdsDisabled(const PrefsStore& store);
// "LevelDescription" as stored; 1..10 is a level, anything else is none.
int32_t ChosenLevel(const PrefsStore& store);
bool IsLevelNumber(int32_t level);
// "L"N reads exactly 1; false for levels without a key.
bool IsLevelCleared(const PrefsStore& store, int32_t level);
// Level 1 always; level N + 1 exactly when level N is cleared.
bool IsLevelOpen(const PrefsStore& store, int32_t level);
// Writes 1 to "L"N for levels 1 to 9; nothing for any other level.
void MarkLevelCleared(PrefsStore& store, int32_t level);

// The saved-keys store of the world's platform set. A platform that was given none has a store
// of its own that keeps keys for this run only, with one error line the first time.
PrefsStore& SavedKeyStore(World& world);

}  // namespace rl
