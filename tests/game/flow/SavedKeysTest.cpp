/*
 * Checks how stored integers are read as settings and level progress, and which store a World
 * gives out. Most tests run on a MemoryPrefs of their own, so nothing carries over between them.
 * The SavedKeyStore tests reach the store through a World or Platform instead. Where a store has
 * to be made on demand, they install a log sink first, so that the error line written then is
 * counted.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "FlowFixture.h"
#include "game/flow/SavedKeys.h"

namespace rl {
namespace {

// How one stored value reads under each key that interprets it.
struct ReadingCase {
  std::optional<int32_t> stored;  // empty: never written
  bool muted;                     // "Sound"
  bool adsDisabled;               // "NOADS"
  bool cleared;                   // "L"N
};

class KeyReading : public ::testing::TestWithParam<ReadingCase> {};

// Writes one number under all three keys, so a row shows where their rules differ. A stored 2
// turns ads off, as any tested non-zero value does, but neither mutes nor clears a level: those
// need exactly 1. The loop ends at 9 because level 10 has no key, though it is still checked as
// the level after 9.
TEST_P(KeyReading, ReadsEachKeyByItsOwnRule) {
  const ReadingCase& c = GetParam();
  for (int32_t level = 1; level <= 9; ++level) {
    SCOPED_TRACE(level);
    MemoryPrefs store;
    // An empty case leaves the keys absent, which must read the same as a stored 0.
    if (c.stored) {
      store.SetInt("Sound", *c.stored);
      store.SetInt("NOADS", *c.stored);
      store.SetInt(LevelKey(level), *c.stored);
    }
    EXPECT_EQ(IsMuted(store), c.muted);
    EXPECT_EQ(PlayVolume(store), c.muted ? 0.0f : 1.0f);
    EXPECT_EQ(AdsDisabled(store), c.adsDisabled);
    EXPECT_EQ(IsLevelCleared(store, level), c.cleared);
    EXPECT_EQ(IsLevelOpen(store, level + 1), c.cleared) << "the next level opens exactly when this one reads 1";
  }
}

INSTANTIATE_TEST_SUITE_P(Values, KeyReading,
                         ::testing::Values(ReadingCase{std::nullopt, false, false, false},
                                           ReadingCase{0, false, false, false}, ReadingCase{1, true, true, true},
                                           ReadingCase{2, false, true, false}, ReadingCase{5, false, true, false}));

TEST(LevelKeys, OnlyLevelsOneToNineHaveAKey) {
  EXPECT_EQ(LevelKey(1), "L1");
  EXPECT_EQ(LevelKey(9), "L9");
  // 10 passes IsLevelNumber yet has no key, so it belongs with the numbers out of range here.
  for (int32_t level : {-1, 0, 10, 11}) {
    SCOPED_TRACE(level);
    EXPECT_EQ(LevelKey(level), "");
    MemoryPrefs store;
    MarkLevelCleared(store, level);
    EXPECT_TRUE(store.All().empty()) << "clearing a level without a key records nothing";
    EXPECT_FALSE(IsLevelCleared(store, level));
  }
}

TEST(LevelKeys, EachCoverDependsOnlyOnTheLevelBefore) {
  MemoryPrefs store;
  // With only L5 stored, level 6 opens although L1 to L4 are absent, and level 5 stays closed
  // because L4 is. Level 1 is open without any key.
  store.SetInt("L5", 1);
  std::vector<int32_t> open;
  for (int32_t level = 1; level <= 10; ++level)
    if (IsLevelOpen(store, level)) open.push_back(level);
  EXPECT_EQ(open, (std::vector<int32_t>{1, 6}));
  EXPECT_FALSE(IsLevelOpen(store, 0));
  EXPECT_FALSE(IsLevelOpen(store, 11));
}

TEST(LevelKeys, ClearingWritesOneUnderTheLevelsKey) {
  MemoryPrefs store;
  MarkLevelCleared(store, 4);
  MarkLevelCleared(store, 4);
  // Comparing the whole store also catches a stray key or a second entry from the repeated call.
  EXPECT_EQ(store.All(), (std::vector<std::pair<std::string, int32_t>>{{"L4", 1}}));
}

// Counts the writes that reach the store.
class CountingPrefs final : public PrefsStore {
 public:
  int32_t GetInt(std::string_view key) const override { return inner.GetInt(key); }
  void SetInt(std::string_view key, int32_t value) override {
    ++writes;
    inner.SetInt(key, value);
  }
  bool HasKey(std::string_view key) const override { return inner.HasKey(key); }
  std::vector<std::pair<std::string, int32_t>> All() const override { return inner.All(); }
  MemoryPrefs inner;
  int writes = 0;
};

TEST(LevelKeys, ClearingEveryFrameWritesTheDiskOnlyWhenTheKeyIsNotYetOne) {
  CountingPrefs store;
  // Goes to inner directly, so this set-up write is not counted.
  store.inner.SetInt("L3", 2);  // a stored 2 does not count as cleared: it must become 1
  for (int frame = 0; frame < 50; ++frame) MarkLevelCleared(store, 3);
  EXPECT_EQ(store.GetInt("L3"), 1);
  // The first of the 50 calls turns 2 into 1; the other 49 find 1 and must not write.
  EXPECT_EQ(store.writes, 1);
}

TEST(ChosenLevel, OnlyOneToTenIsALevel) {
  MemoryPrefs store;
  // An absent key reads 0, which is not a level number, so 0 can stand for no choice.
  EXPECT_EQ(ChosenLevel(store), 0);
  store.SetInt("LevelDescription", 7);
  EXPECT_EQ(ChosenLevel(store), 7);
  for (int32_t n : {1, 10}) EXPECT_TRUE(IsLevelNumber(n)) << n;
  for (int32_t n : {-3, 0, 11}) EXPECT_FALSE(IsLevelNumber(n)) << n;
}

TEST(SavedKeyStore, AWorldWithoutAStoreKeepsKeysForTheRunWithOneErrorLine) {
  CaptureLogSink log;
  ScopedLogSink sink(&log);
  World world;
  PrefsStore& store = SavedKeyStore(world);
  store.SetInt("Score", 3);
  EXPECT_EQ(SavedKeyStore(world).GetInt("Score"), 3);
  // The store made by the first call stays with the world: later calls return the same object and
  // log nothing more.
  EXPECT_EQ(&Platform::Of(world).store(), &store);
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.lines[0].level, LogLevel::Error);
  EXPECT_EQ(log.lines[0].text, "no saved-keys store was provided: progress is kept for this run only");
}

TEST(SavedKeyStore, EachWorldWithoutAStoreHasOneOfItsOwn) {
  CaptureLogSink log;
  ScopedLogSink sink(&log);
  World first, second;
  SavedKeyStore(first).SetInt("Score", 3);
  EXPECT_EQ(SavedKeyStore(second).GetInt("Score"), 0) << "no store shared by the whole process";
  // A Platform built without parts lacks a store too, so it adds the third error line after those
  // of first and second.
  Platform platform;
  SavedKeyStore(platform.world()).SetInt("Score", 4);
  EXPECT_EQ(SavedKeyStore(first).GetInt("Score"), 3);
  EXPECT_EQ(log.lines.size(), 3u) << "one error line per store made for want of one";
}

TEST(SavedKeyStore, AProvidedStoreIsTheOneUsed) {
  MemoryPrefs prefs;
  PlatformParts parts;
  // The store is lent by reference, so prefs is declared before platform and destroyed after it.
  parts.store = PlatformPart<PrefsStore>::Lent(prefs);
  Platform platform(std::move(parts));
  SavedKeyStore(platform.world()).SetInt("Sound", 1);
  EXPECT_EQ(prefs.GetInt("Sound"), 1);
}

}  // namespace
}  // namespace rl
