// What game code relies on from any PrefsStore, run against both the in-memory and the SQLite store.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/prefs/Prefs.h"
#include "platform/prefs/SqlitePrefs.h"

namespace rl {
namespace {

using Entries = std::vector<std::pair<std::string, int32_t>>;

struct MemoryKind {
  static std::unique_ptr<PrefsStore> Make(const test::TempDir&) { return std::make_unique<MemoryPrefs>(); }
};

struct SqliteKind {
  static std::unique_ptr<PrefsStore> Make(const test::TempDir& dir) {
    // The folder comes from the fixture and is new for the test, so prefs.db doesn't exist yet and
    // OpenPrefs starts without entries.
    auto store = OpenPrefs(dir / "prefs.db");
    // OpenPrefs returns the base type. The cast proves which store came back, as any other one
    // would run the contract without touching SQLite.
    EXPECT_NE(dynamic_cast<SqlitePrefs*>(store.get()), nullptr) << "expected the SQLite store";
    return store;
  }
};

// gtest builds a new fixture for each test, so every test starts on an empty store. The base class
// depends on Kind, which is why the tests have to reach store_ through `this->`.
template <typename Kind>
class PrefsStoreContract : public ::testing::Test {
 protected:
  test::TempDir dir_;
  // Must stay below dir_: members are built in order and destroyed in reverse, so the folder
  // exists before the store opens and outlives it.
  std::unique_ptr<PrefsStore> store_ = Kind::Make(dir_);
};

using Kinds = ::testing::Types<MemoryKind, SqliteKind>;
class KindNames {
 public:
  template <typename T>
  static std::string GetName(int) {
    // Whatever isn't MemoryKind is named Sqlite, so a third entry in Kinds needs a branch of its
    // own here.
    return std::is_same_v<T, MemoryKind> ? "Memory" : "Sqlite";
  }
};
TYPED_TEST_SUITE(PrefsStoreContract, Kinds, KindNames);

TYPED_TEST(PrefsStoreContract, KeyNeverWrittenReadsZeroAndIsAbsent) {
  EXPECT_EQ(this->store_->GetInt("Score"), 0);
  EXPECT_FALSE(this->store_->HasKey("Score"));
  EXPECT_TRUE(this->store_->All().empty());
}

TYPED_TEST(PrefsStoreContract, WrittenZeroIsPresent) {
  this->store_->SetInt("Sound", 0);
  EXPECT_TRUE(this->store_->HasKey("Sound"));
  EXPECT_EQ(this->store_->GetInt("Sound"), 0);
}

TYPED_TEST(PrefsStoreContract, WriteThenOverwrite) {
  this->store_->SetInt("Score", 120);
  this->store_->SetInt("L1", 3);
  EXPECT_EQ(this->store_->GetInt("Score"), 120);
  this->store_->SetInt("Score", 450);
  EXPECT_EQ(this->store_->GetInt("Score"), 450);
  EXPECT_EQ(this->store_->GetInt("L1"), 3);
  // Two entries after three writes: the second write to Score replaced 120 instead of adding a
  // row.
  EXPECT_EQ(this->store_->All(), (Entries{{"L1", 3}, {"Score", 450}}));
}

TYPED_TEST(PrefsStoreContract, KeysAreCaseSensitive) {
  this->store_->SetInt("NOADS", 1);
  this->store_->SetInt("noads", 2);
  EXPECT_EQ(this->store_->GetInt("NOADS"), 1);
  EXPECT_EQ(this->store_->GetInt("noads"), 2);
  EXPECT_FALSE(this->store_->HasKey("NoAds"));
  EXPECT_EQ(this->store_->GetInt("NoAds"), 0);
}

TYPED_TEST(PrefsStoreContract, FullInt32RangeRoundTrips) {
  const std::vector<int32_t> values = {std::numeric_limits<int32_t>::min(), -1, 1, 65536,
                                       std::numeric_limits<int32_t>::max()};
  for (int32_t value : values) {
    this->store_->SetInt("Score", value);
    EXPECT_EQ(this->store_->GetInt("Score"), value);
  }
}

TYPED_TEST(PrefsStoreContract, AllIsSortedByteWise) {
  for (const char* key : {"Sound", "L9", "GPGLoggedIn", "L1", "LevelDescription", "\xc3\xa9t\xc3\xa9", "Score", "a"}) {
    this->store_->SetInt(key, 1);
  }
  Entries all = this->store_->All();
  std::vector<std::string> keys;
  for (const auto& entry : all) keys.push_back(entry.first);
  // Bytes compare as unsigned: '1' (0x31) and '9' (0x39) come before 'e' (0x65), so L9 precedes
  // LevelDescription; capitals precede "a" (0x61), and 0xC3 comes last, where signed chars would
  // put it first.
  EXPECT_EQ(keys, (std::vector<std::string>{"GPGLoggedIn", "L1", "L9", "LevelDescription", "Score", "Sound", "a",
                                            "\xc3\xa9t\xc3\xa9"}));
}

// Keys that look like SQL, quoting or placeholders are plain keys, byte for byte.
TYPED_TEST(PrefsStoreContract, OddKeysAreStoredVerbatim) {
  const std::vector<std::string> keys = {
      "Robert'); DROP TABLE prefs;--", "\"Score\"",   "Score' OR '1'='1", "a;b;c", "?1", ":key", "%_*", "",
      std::string("nul\0inside", 10),  "line\nbreak",
  };
  // The ten keys get 100 to 109, so two keys taken for the same one would show as a wrong value.
  for (size_t i = 0; i < keys.size(); ++i) this->store_->SetInt(keys[i], static_cast<int32_t>(i) + 100);
  this->store_->SetInt("Score", 7);
  for (size_t i = 0; i < keys.size(); ++i) {
    EXPECT_EQ(this->store_->GetInt(keys[i]), static_cast<int32_t>(i) + 100) << "key #" << i;
  }
  // Would be true if the key with the NUL inside had been cut at that byte.
  EXPECT_FALSE(this->store_->HasKey("nul"));
  this->store_->SetInt(std::string_view(), 55);  // an empty view with no buffer is still the empty key
  EXPECT_EQ(this->store_->GetInt(""), 55);
  EXPECT_EQ(this->store_->GetInt("Score"), 7);
  // Ten odd keys plus Score make 11; the write through the empty view replaced the 107 of "" and
  // added nothing.
  EXPECT_EQ(this->store_->All().size(), keys.size() + 1);
}

}  // namespace
}  // namespace rl
