// `ridgeline campaign`: the level range it accepts, the autopilot clearing all ten levels, and a
// player who never fires (nor hides) losing every one of them.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "app/headless/Campaign.h"
#include "support/SourcePaths.h"

namespace rl {
namespace {

TEST(CampaignTest, LevelRanges) {
  struct Case {
    const char* text;
    bool ok;
    int32_t first, last;
  };
  // Both ends must lie within 1 to 10 and the first may not pass the last. A lone number stands
  // for both ends, so "3" gives 3 and 3. Empty text, signs, a missing or third part, and a number
  // beyond int32_t such as 99999999999 are all refused.
  const Case cases[] = {
      {"1-10", true, 1, 10},   {"3", true, 3, 3},     {"4-4", true, 4, 4},
      {"10", true, 10, 10},    {"0-11", false, 0, 0}, {"5-2", false, 0, 0},
      {"0", false, 0, 0},      {"11", false, 0, 0},   {"", false, 0, 0},
      {"a-b", false, 0, 0},    {"1-", false, 0, 0},   {"-3", false, 0, 0},
      {"1-10-2", false, 0, 0}, {"+1-3", false, 0, 0}, {"99999999999-1", false, 0, 0},
  };
  for (const Case& c : cases) {
    // No accepted range contains -1, so a value still at -1 after a refusal shows that the parser
    // did not write to it.
    int32_t first = -1, last = -1;
    std::optional<std::string> problem = ParseLevelRange(c.text, first, last);
    // The parser returns the problem, so an empty optional means the text was accepted.
    EXPECT_EQ(!problem, c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(first, c.first) << c.text;
      EXPECT_EQ(last, c.last) << c.text;
    } else {
      EXPECT_NE(problem->find(std::string(c.text) + ": must be A-B"), std::string::npos) << *problem;
      EXPECT_EQ(first, -1);
    }
  }
}

// Sets only the seed and the assets; the tests rely on the default range being levels 1 to 10.
CampaignOptions Options() {
  CampaignOptions o;
  o.seed = 1;
  o.assets = RIDGELINE_ASSETS;
  return o;
}

TEST(CampaignTest, SeedOneClearsEveryLevel) {
  CampaignOptions o = Options();
  std::ostringstream out, err;
  EXPECT_EQ(RunCampaign(o, out, err), 0) << out.str();
  EXPECT_EQ(err.str(), "");
  // RunCampaign gives only a status and printed text, so the same options are played a second time
  // to get the rows.
  std::vector<LevelResult> rows;
  // The table again, from the rows themselves.
  rows = PlayCampaign(o, err);
  ASSERT_EQ(rows.size(), 10u);
  for (size_t i = 0; i < rows.size(); ++i) {
    const LevelResult& r = rows[i];
    EXPECT_EQ(r.level, static_cast<int32_t>(i + 1));
    EXPECT_EQ(r.outcome, "cleared") << "level " << r.level;
    EXPECT_GT(r.health, 0) << "level " << r.level;
    EXPECT_GT(r.seconds, 1.0) << "level " << r.level;
    EXPECT_LT(r.seconds, o.timeLimit) << "level " << r.level;
    // A shot may miss but counts as one hit at most, so hits can never exceed shots.
    EXPECT_GE(r.shots, r.hits) << "level " << r.level;
    // Every soldier falls to one hit at least and every tank to six: more hits than enemies.
    EXPECT_GE(r.hits, 2) << "level " << r.level;
    EXPECT_GE(r.score, 2) << "level " << r.level;
  }
  EXPECT_NE(out.str().find("cleared 10 of 10"), std::string::npos) << out.str();
}

TEST(CampaignTest, APlayerWhoNeverFiresLosesEveryLevel) {
  CampaignOptions o = Options();
  o.holdFire = true;
  o.noCover = true;
  std::ostringstream err;
  std::vector<LevelResult> rows = PlayCampaign(o, err);
  ASSERT_EQ(rows.size(), 10u);
  for (const LevelResult& r : rows) {
    EXPECT_EQ(r.outcome, "lost") << "level " << r.level;
    // Health 0 tells a death from a level lost in some other way.
    EXPECT_EQ(r.health, 0) << "level " << r.level;
    EXPECT_EQ(r.shots, 0) << "level " << r.level;
    EXPECT_EQ(r.score, 0) << "level " << r.level;
  }
}

TEST(CampaignTest, ARangeOfLevelsPlaysThoseInOrder) {
  CampaignOptions o = Options();
  o.firstLevel = 3;
  o.lastLevel = 4;
  std::ostringstream out, err;
  EXPECT_EQ(RunCampaign(o, out, err), 0);
  std::vector<LevelResult> rows = PlayCampaign(o, err);
  // Rows are indexed by their place in the range, not by level number: rows[0] is level 3 here.
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].level, 3);
  EXPECT_EQ(rows[1].level, 4);
}

TEST(CampaignTest, AssetsWithoutTheGameSceneStopAtTheFirstLevelWithItsReason) {
  CampaignOptions o = Options();
  // The folder exists but is empty, so the failure comes from looking up the scene and not from a
  // missing directory.
  o.assets = std::filesystem::temp_directory_path() / "ridgeline-campaign-test-no-assets";
  std::filesystem::create_directories(o.assets);
  std::ostringstream out, err;
  EXPECT_EQ(RunCampaign(o, out, err), 1);
  std::filesystem::remove_all(o.assets);
  EXPECT_NE(out.str().find("    1  error"), std::string::npos) << out.str();
  // The options still ask for ten levels, but the total counts only those tried: the run stops
  // after level 1, hence "of 1".
  EXPECT_NE(out.str().find("cleared 0 of 1"), std::string::npos) << out.str();
  // The engine's own error line and the campaign's message naming the level both go to err, and
  // both must be there.
  EXPECT_NE(err.str().find("ERR 0 scene \"MainGameScene\" not found"), std::string::npos) << err.str();
  EXPECT_NE(err.str().find("level 1: the scene \"MainGameScene\" could not be loaded"), std::string::npos) << err.str();
}

}  // namespace
}  // namespace rl
