// The campaign over seeds 1 to 10: every level cleared at least 7 times in 10. Twenty seconds in
// an optimised build, so it runs in the normal build only (tests/app/CMakeLists.txt).

#include <gtest/gtest.h>

#include <array>
#include <sstream>

#include "app/headless/Campaign.h"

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

}  // namespace
}  // namespace rl
