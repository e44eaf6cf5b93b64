// The seeded random stream.

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <utility>
#include <vector>

#include "platform/engine/Random.h"

namespace rl {
namespace {

TEST(Random, SameSeedReplaysTheSameSequence) {
  Random a(2026), b(2026), c(2027);
  std::vector<float> fromA, fromB, fromC;
  for (int i = 0; i < 50; ++i) {
    // Each entry adds an integer draw and a float draw, so a difference in either kind shows in
    // the comparison.
    fromA.push_back(static_cast<float>(a.Range(0, 1000)) + a.Value());
    fromB.push_back(static_cast<float>(b.Range(0, 1000)) + b.Value());
    fromC.push_back(static_cast<float>(c.Range(0, 1000)) + c.Value());
  }
  EXPECT_EQ(fromA, fromB);
  EXPECT_NE(fromA, fromC);
  a.Seed(2026);
  EXPECT_EQ(static_cast<float>(a.Range(0, 1000)) + a.Value(), fromB.front()) << "seeding again restarts the stream";
}

TEST(Random, SeedsDifferingOnlyInTheirHighBitsGiveDifferentStreams) {
  // Pairs whose two 32-bit halves fold onto the same word (low ^ high) must still differ.
  for (auto [first, second] : {std::pair<uint64_t, uint64_t>{5, 5 + (uint64_t{1} << 40)},
                               {1, uint64_t{1} << 32},
                               {0, (uint64_t{7} << 32) | 7}}) {
    // The seeds 1 and 2^32 have the halves (1, 0) and (0, 1), which both fold to 1. In the last
    // pair 7 ^ 7 folds to 0, the same as seed 0.
    Random low(first), high(second);
    std::vector<int> a, b;
    for (int i = 0; i < 20; ++i) {
      a.push_back(low.Range(0, 1 << 30));
      b.push_back(high.Range(0, 1 << 30));
    }
    EXPECT_NE(a, b) << first << " and " << second;
  }
}

struct IntRange {
  // The range is half open: min can be drawn, max cannot.
  int min, max;
};

class WholeNumbers : public ::testing::TestWithParam<IntRange> {};

TEST_P(WholeNumbers, CoverTheRangeAndNeverReachMax) {
  const auto [min, max] = GetParam();
  Random r(7);
  std::set<int> seen;
  for (int i = 0; i < 4000; ++i) {
    int v = r.Range(min, max);
    ASSERT_GE(v, min);
    ASSERT_LT(v, max);
    seen.insert(v);
  }
  // Widened before subtracting, because INT_MAX - INT_MIN does not fit in an int.
  const long long span = static_cast<long long>(max) - min;
  // Full coverage is expected only of narrow ranges: with 64 values, 4000 draws give about 62 for
  // each.
  if (span <= 64) {
    EXPECT_EQ(static_cast<long long>(seen.size()), span) << "every value turns up";
  }
}

INSTANTIATE_TEST_SUITE_P(Ranges, WholeNumbers,
                         ::testing::Values(IntRange{0, 2}, IntRange{2, 6}, IntRange{-3, 3}, IntRange{5, 6},
                                           IntRange{0, 64}, IntRange{INT_MIN, INT_MIN + 3},
                                           IntRange{INT_MAX - 3, INT_MAX}, IntRange{INT_MIN, INT_MAX}));

TEST(Random, EmptyWholeNumberRangeGivesMin) {
  Random r(1);
  EXPECT_EQ(r.Range(5, 5), 5);
  // A reversed range counts as empty too, so the first argument comes back.
  EXPECT_EQ(r.Range(5, 3), 5);
  EXPECT_EQ(r.Range(INT_MAX, INT_MIN), INT_MAX);
}

TEST(Random, FloatsStayWithinBothBounds) {
  Random r(11);
  // Both start outside the range on the opposite side, so the first draw replaces them.
  float lowest = 10.0f, highest = -10.0f;
  for (int i = 0; i < 20000; ++i) {
    float v = r.Range(-2.0f, 3.0f);
    ASSERT_GE(v, -2.0f);
    ASSERT_LE(v, 3.0f);
    lowest = std::min(lowest, v);
    highest = std::max(highest, v);
    float u = r.Value();
    ASSERT_GE(u, 0.0f);
    ASSERT_LE(u, 1.0f);
  }
  // The outer 0.01 is 0.2% of the width of 5, so about 40 of 20000 even draws should land there.
  EXPECT_LT(lowest, -1.99f);
  EXPECT_GT(highest, 2.99f);
  EXPECT_EQ(r.Range(4.0f, 4.0f), 4.0f);
}

}  // namespace
}  // namespace rl
