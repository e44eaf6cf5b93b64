// The campaign over seeds 1 to 10: every level cleared at least 7 times in 10; and the human-like
// pilot over a few seeds of levels 1, 5 and 10, whose clear rates must fall in that order, so the
// levels' curve cannot flatten unseen. Tens of seconds in an optimised build, so they run in the
// normal build only (tests/app/CMakeLists.txt).

#include <gtest/gtest.h>

#include <array>
#include <sstream>

#include "app/headless/Campaign.h"
#include "app/headless/CampaignSummary.h"
#include "support/SourcePaths.h"

namespace rl {
namespace {

TEST(CampaignSweepTest, EveryLevelIsClearedAtLeastSevenTimesOverSeedsOneToTen) {
  std::array<int, 11> cleared{};
  for (uint64_t seed = 1; seed <= 10; ++seed) {
    CampaignOptions o;
    o.seed = seed;
    o.assets = RIDGELINE_ASSETS;
    std::ostringstream err;
    for (const LevelResult& r : PlayCampaign(o, err)) {
      ASSERT_GE(r.level, 1);
      ASSERT_LE(r.level, 10);
      cleared[static_cast<size_t>(r.level)] += r.outcome == "cleared";
    }
  }
  for (int level = 1; level <= 10; ++level) EXPECT_GE(cleared[static_cast<size_t>(level)], 7) << "level " << level;
}

TEST(CampaignSweepTest, AHumanClearsLevelOneAtLeastAsOftenAsLevelFiveAndLevelFiveAsLevelTen) {
  std::array<int, 11> cleared{}, runs{};
  for (int32_t level : {1, 5, 10}) {
    SweepOptions o;
    o.campaign.assets = RIDGELINE_ASSETS;
    o.campaign.skill = PilotSkill::Human;
    o.campaign.firstLevel = o.campaign.lastLevel = level;
    o.firstSeed = 1;
    o.lastSeed = 8;
    o.jobs = 4;
    std::ostringstream err;
    for (const LevelResult& r : PlaySweep(o, err)) {
      ASSERT_EQ(r.level, level);
      ++runs[static_cast<size_t>(level)];
      cleared[static_cast<size_t>(level)] += r.outcome == "cleared";
    }
    EXPECT_EQ(err.str(), "") << "level " << level;
    EXPECT_EQ(runs[static_cast<size_t>(level)], 8) << "level " << level;
  }
  EXPECT_GE(cleared[1], cleared[5]);
  EXPECT_GE(cleared[5], cleared[10]);
  // Not flat: level 10 is a real fight, level 1 a lesson.
  EXPECT_GE(cleared[1], 7);
  EXPECT_LT(cleared[10], cleared[1]);
}

}  // namespace
}  // namespace rl
