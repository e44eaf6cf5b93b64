// The campaign summary: seed ranges, quantiles, one row a level from the runs' results, the chart,
// and a small sweep through worker processes giving the same rows as one played in this process.

#include <gtest/gtest.h>

#include <sstream>

#include "app/headless/CampaignSummary.h"
#include "support/SourcePaths.h"

namespace rl {
namespace {

TEST(CampaignSummaryTest, SeedRanges) {
  struct Case {
    const char* text;
    bool ok;
    uint64_t first, last;
  };
  // A single number means a range of one seed, and a range may not run backwards. The 19 nines
  // would fit in 64 unsigned bits but are refused, so the accepted limit lies below that type's
  // own.
  const Case cases[] = {
      {"1-20", true, 1, 20},  {"7", true, 7, 7},
      {"0-0", true, 0, 0},    {"5-2", false, 0, 0},
      {"", false, 0, 0},      {"a", false, 0, 0},
      {"1-", false, 0, 0},    {"-1", false, 0, 0},
      {"1-2-3", false, 0, 0}, {"9999999999999999999", false, 0, 0},
  };
  for (const Case& c : cases) {
    // 99 appears in no case, so finding it afterwards shows that a refused text left the output
    // alone.
    uint64_t first = 99, last = 99;
    std::optional<std::string> problem = ParseSeedRange(c.text, first, last);
    EXPECT_EQ(!problem, c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(first, c.first) << c.text;
      EXPECT_EQ(last, c.last) << c.text;
    } else {
      EXPECT_EQ(first, 99u) << c.text;
    }
  }
}

// The position is q * (n - 1) in sorted order: for four values and 0.5 it is 1.5, halfway between
// 2 and 3, giving 2.5. The last case is given unsorted: 0 and 10 at 0.75 give 7.5. No values give
// 0 and one value is every quantile.
TEST(CampaignSummaryTest, QuantilesInterpolateBetweenTheSortedValues) {
  EXPECT_DOUBLE_EQ(Quantile({}, 0.5), 0.0);
  EXPECT_DOUBLE_EQ(Quantile({4.0}, 0.25), 4.0);
  EXPECT_DOUBLE_EQ(Quantile({3.0, 1.0, 2.0}, 0.5), 2.0);
  EXPECT_DOUBLE_EQ(Quantile({1.0, 2.0, 3.0, 4.0}, 0.5), 2.5);
  EXPECT_DOUBLE_EQ(Quantile({1.0, 2.0, 3.0, 4.0, 5.0}, 0.25), 2.0);
  EXPECT_DOUBLE_EQ(Quantile({10.0, 0.0}, 0.75), 7.5);
}

LevelResult Played(int32_t level, uint64_t seed, const char* outcome, double seconds, int32_t health, int32_t shots,
                   int32_t hits, bool bullet, bool shell) {
  LevelResult r;
  r.level = level;
  r.seed = seed;
  r.outcome = outcome;
  r.seconds = seconds;
  r.health = health;
  r.shots = shots;
  r.hits = hits;
  r.bulletStruck = bullet;
  r.shellStruck = shell;
  return r;
}

TEST(CampaignSummaryTest, OneRowALevelFromItsRuns) {
  // Level 2 comes first here, yet its row is expected second: rows are ordered by level and not by
  // arrival.
  std::vector<LevelResult> runs = {
      Played(2, 1, "cleared", 30.0, 80, 10, 5, true, false),  Played(2, 2, "lost", 12.0, 0, 6, 1, true, true),
      Played(2, 3, "cleared", 50.0, 40, 20, 4, false, false), Played(2, 4, "timeout", 600.0, 60, 4, 0, false, false),
      Played(1, 1, "cleared", 20.0, 100, 3, 3, false, false),
  };
  std::vector<LevelSummary> rows = Summarise(runs);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].level, 1);
  const LevelSummary& s = rows[1];
  EXPECT_EQ(s.level, 2);
  EXPECT_EQ(s.runs, 4);
  EXPECT_EQ(s.cleared, 2);
  EXPECT_DOUBLE_EQ(s.clearRate, 0.5);
  EXPECT_DOUBLE_EQ(s.median, 40.0);  // of the cleared runs only
  // The cleared runs took 30 and 50 seconds, so the quartiles lie a quarter and three quarters of
  // the way between: 35 and 45. The 600 seconds of the timeout would drag them far up.
  EXPECT_DOUBLE_EQ(s.q1, 35.0);
  EXPECT_DOUBLE_EQ(s.q3, 45.0);
  // Also over cleared runs alone: (80 + 40) / 2 = 60, where all four runs would give 45.
  EXPECT_DOUBLE_EQ(s.healthLeft, 60.0);
  // The shares count every run, cleared or not: a bullet struck in two of four and a shell in one
  // of four.
  EXPECT_DOUBLE_EQ(s.bulletShare, 0.5);
  EXPECT_DOUBLE_EQ(s.shellShare, 0.25);
  EXPECT_DOUBLE_EQ(s.shots, 10.0);
  EXPECT_DOUBLE_EQ(s.hits, 2.5);
  // Total hits over total shots, 10 / 40. Averaging the four runs' own ratios would give about
  // 0.22 instead.
  EXPECT_DOUBLE_EQ(s.accuracy, 0.25);
  std::ostringstream out;
  PrintSummary(rows, out);
  // Matches the exact column widths and rounding of the level 2 row, so any change to the table's
  // layout shows up here.
  EXPECT_NE(
      out.str().find("    2     4      50%    35.0    40.0    45.0      60     50%     25%    10.0     2.5       25%"),
      std::string::npos)
      << out.str();
}

TEST(CampaignSummaryTest, TheChartShowsABarALevelAndTheHealthLine) {
  LevelSummary full, half;
  full.level = 1;
  full.cleared = 4;
  full.clearRate = 1.0;
  full.healthLeft = 90.0;
  half.level = 2;
  half.cleared = 2;
  half.clearRate = 0.5;
  half.healthLeft = 30.0;
  Picture p = DrawSummaryChart({full, half}, "test");
  ASSERT_GT(p.width, 0);
  // Three bytes a pixel; colourAt indexes the buffer without checks of its own and relies on this
  // size.
  ASSERT_EQ(p.rgb.size(), static_cast<size_t>(p.width) * static_cast<size_t>(p.height) * 3);
  auto colourAt = [&](int x, int y) {
    const unsigned char* px =
        &p.rgb[(static_cast<size_t>(y) * static_cast<size_t>(p.width) + static_cast<size_t>(x)) * 3];
    return std::array<int, 3>{px[0], px[1], px[2]};
  };
  // The plot runs from x 80 to width - 40 and y 70 (100) to height - 70 (0); two slots.
  const int bottom = p.height - 70, top = 70, slot = (p.width - 40 - 80) / 2;
  // The middle of each level's slot, where the health points are drawn.
  const int x1 = 80 + slot / 2, x2 = 80 + slot + slot / 2;
  const std::array<int, 3> bar{90, 140, 200};
  // The full bar reaches near the top, the half bar only half way; both stand on the axis.
  EXPECT_EQ(colourAt(x1 - slot / 8, top + 5), bar);
  // Sampled an eighth of a slot left of the middle, still on the bar but clear of the health
  // point.
  EXPECT_EQ(colourAt(x2 - slot / 8, bottom - 5), bar);
  EXPECT_NE(colourAt(x2 - slot / 8, top + 5), bar);
  // The health points sit at 90 and 30.
  const std::array<int, 3> health{220, 110, 40};
  // Multiplied before dividing to keep the integer arithmetic from losing the fraction: 90 / 100
  // alone would be 0.
  EXPECT_EQ(colourAt(x1, bottom - (bottom - top) * 90 / 100), health);
  EXPECT_EQ(colourAt(x2, bottom - (bottom - top) * 30 / 100), health);
}

TEST(CampaignSummaryTest, WorkerProcessesGiveTheSameRowsAsOneProcess) {
  SweepOptions o;
  o.campaign.assets = RIDGELINE_ASSETS;
  o.campaign.skill = PilotSkill::Human;
  o.campaign.firstLevel = 1;
  o.campaign.lastLevel = 2;
  o.firstSeed = 1;
  o.lastSeed = 2;
  std::ostringstream err;
  o.jobs = 1;
  std::vector<LevelResult> alone = PlaySweep(o, err);
  // More than one job spreads the same four runs, two levels by two seeds, over worker processes.
  // The order of the results must not depend on which worker finishes first, as they are compared
  // index by index.
  o.jobs = 3;
  std::vector<LevelResult> spread = PlaySweep(o, err);
  EXPECT_EQ(err.str(), "");
  ASSERT_EQ(alone.size(), 4u);
  ASSERT_EQ(spread.size(), alone.size());
  for (size_t i = 0; i < alone.size(); ++i) {
    EXPECT_EQ(spread[i].level, alone[i].level);
    EXPECT_EQ(spread[i].seed, alone[i].seed);
    EXPECT_EQ(spread[i].outcome, alone[i].outcome);
    // Only the time is given a tolerance; level, seed, outcome and the counts must match exactly.
    EXPECT_NEAR(spread[i].seconds, alone[i].seconds, 1e-3);
    EXPECT_EQ(spread[i].health, alone[i].health);
    EXPECT_EQ(spread[i].shots, alone[i].shots);
    EXPECT_EQ(spread[i].hits, alone[i].hits);
  }
  // The first and last results show that the runs come back with level 1 ahead of level 2.
  EXPECT_EQ(alone[0].level, 1);
  EXPECT_EQ(alone[3].level, 2);
}

}  // namespace
}  // namespace rl
