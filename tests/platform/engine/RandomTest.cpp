// The seeded random stream.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <set>
#include <utility>
#include <vector>

#include "platform/engine/Random.h"

namespace rl {
namespace {

// Draws long runs from a seeded generator and checks what must hold over the whole run: replay,
// bounds and spread. The two Draws helpers record 200 numbers, one from a generator in whatever
// state it is in and one from a fresh seed, so that streams compare as vectors. The generator is
// taken by reference and moves on, so the same numbers come again only after seeding again. The
// range tests use fixed seeds and therefore see the same draws on each run.
std::vector<double> Draws(Random& r) {
  std::vector<double> out;
  // Whole and fractional draws alternate on one stream, so a kind of draw that did not replay
  // would show up in the comparison.
  for (int i = 0; i < 200; ++i) out.push_back(i % 2 ? r.Range(-50, 50) : r.Range(0.0f, 10.0f) + r.Value());
  return out;
}

std::vector<double> Draws(uint64_t seed) {
  Random r(seed);
  return Draws(r);
}

TEST(Random, SameSeedReplaysTheSameSequence) {
  EXPECT_EQ(Draws(2026), Draws(2026));
  EXPECT_NE(Draws(2026), Draws(2027));
  Random reseeded(7);
  // Moves the stream on first, so that the match below needs Seed to reset it fully.
  for (int i = 0; i < 10; ++i) reseeded.Range(0, 100);
  reseeded.Seed(2026);
  EXPECT_EQ(Draws(reseeded), Draws(2026)) << "seeding again restarts the stream";
}

TEST(Random, SeedsDifferingOnlyInTheirHighBitsGiveDifferentStreams) {
  // Pairs whose two 32-bit halves fold onto the same word (low ^ high) must still differ.
  for (auto [first, second] : {std::pair<uint64_t, uint64_t>{5, 5 + (uint64_t{1} << 40)},
                               {1, uint64_t{1} << 32},
                               {0, (uint64_t{7} << 32) | 7}}) {
    // The first pair shares its low word, which catches a seed cut to 32 bits; the halves of the
    // other pairs fold to 1 and 1, and to 0 and 0.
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
  int min, max;
};

class WholeNumbers : public ::testing::TestWithParam<IntRange> {};

TEST_P(WholeNumbers, CoverTheRangeAndNeverReachMax) {
  const auto [min, max] = GetParam();
  Random r(7);
  std::set<int> seen;
  for (int i = 0; i < 20000; ++i) {
    int v = r.Range(min, max);
    ASSERT_GE(v, min);
    ASSERT_LT(v, max);
    seen.insert(v);
  }
  // Widened before subtracting, because INT_MAX - INT_MIN does not fit in an int.
  const long long span = static_cast<long long>(max) - min;
  // With at most 100 values, 20000 draws give each about 200 chances. The full int range can only
  // be checked for both signs.
  if (span <= 100) {
    EXPECT_EQ(static_cast<long long>(seen.size()), span) << "every value turns up";
  } else {
    EXPECT_TRUE(*seen.begin() < 0 && *seen.rbegin() > 0) << "both halves of the range turn up";
  }
}

INSTANTIATE_TEST_SUITE_P(Ranges, WholeNumbers,
                         ::testing::Values(IntRange{0, 1}, IntRange{0, 2}, IntRange{2, 6}, IntRange{-3, 3},
                                           IntRange{5, 6}, IntRange{10, 14}, IntRange{0, 64}, IntRange{0, 100},
                                           IntRange{INT_MIN, INT_MIN + 3}, IntRange{INT_MAX - 3, INT_MAX},
                                           IntRange{INT_MIN, INT_MAX}));

TEST(Random, EmptyOrReversedWholeRangesGiveMin) {
  Random r(1);
  for (int i = 0; i < 100; ++i) {
    EXPECT_EQ(r.Range(5, 5), 5);
    EXPECT_EQ(r.Range(5, 3), 5);
    EXPECT_EQ(r.Range(5, -5), 5);
    EXPECT_EQ(r.Range(INT_MAX, INT_MIN), INT_MAX);
  }
}

TEST(Random, FloatsStayWithinBothBoundsAndSpreadOverThem) {
  struct FloatRange {
    float min, max;
  };
  for (const FloatRange& fr : {FloatRange{0, 1}, FloatRange{-2, 3}, FloatRange{-2.5f, 2.5f}, FloatRange{10, 14},
                               FloatRange{3, 3}, FloatRange{1e-7f, 2e-7f}}) {
    Random r(11);
    // Each starts at the opposite bound, so only real draws can bring them to their own ends.
    float lo = fr.max, hi = fr.min;
    for (int i = 0; i < 20000; ++i) {
      float v = r.Range(fr.min, fr.max);
      ASSERT_GE(v, fr.min);
      ASSERT_LE(v, fr.max);
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
    const float span = fr.max - fr.min;
    // The extremes must come within one percent of the span: for -2..3 the lowest draw is at most
    // -1.95.
    EXPECT_LE(lo - fr.min, span * 0.01f) << fr.min << ".." << fr.max;
    EXPECT_LE(fr.max - hi, span * 0.01f) << fr.min << ".." << fr.max;
  }
  Random r(5);
  for (int i = 0; i < 1000; ++i) {
    float v = r.Value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
    // Reversed float bounds still give a value between the two, where a reversed whole range gives
    // min.
    float reversed = r.Range(5.0f, 1.0f);
    ASSERT_GE(reversed, 1.0f);
    ASSERT_LE(reversed, 5.0f);
  }
}

}  // namespace
}  // namespace rl
