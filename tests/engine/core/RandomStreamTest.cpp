// The seeded random stream.

#include <climits>
#include <set>

#include <gtest/gtest.h>

#include "platform/engine/Random.h"

namespace rl {
namespace {

// Checks that a seed fixes the whole sequence, that whole ranges leave out their maximum and that
// float ranges stay within both bounds. Draws takes floats on even steps and whole numbers on odd
// ones from one stream, so mixing the two overloads must repeat as well. The other tests also use
// fixed seeds, so a run gives the same result each time.
std::vector<double> Draws(uint64_t seed) {
  Random r(seed);
  std::vector<double> out;
  for (int i = 0; i < 200; ++i) out.push_back(i % 2 ? r.Range(-50, 50) : r.Range(0.0f, 10.0f));
  return out;
}

TEST(CoreRandom, SameSeedGivesTheSameSequence) {
  EXPECT_EQ(Draws(42), Draws(42));
  EXPECT_NE(Draws(42), Draws(43));
  Random reseeded(7);
  // Moves the stream on first, so that Seed has a used state to discard.
  for (int i = 0; i < 10; ++i) reseeded.Range(0, 100);
  reseeded.Seed(42);
  std::vector<double> again;
  for (int i = 0; i < 200; ++i) again.push_back(i % 2 ? reseeded.Range(-50, 50) : reseeded.Range(0.0f, 10.0f));
  EXPECT_EQ(again, Draws(42)) << "Seed restarts the stream";
}

struct IntRange {
  int min;
  int max;
};

class CoreRandomWhole : public ::testing::TestWithParam<IntRange> {};

TEST_P(CoreRandomWhole, CoversMinUpToButNotIncludingMax) {
  const auto [min, max] = GetParam();
  Random r(2026);
  std::set<int> seen;
  for (int i = 0; i < 20000; ++i) {
    int v = r.Range(min, max);
    ASSERT_GE(v, min);
    ASSERT_LT(v, max);
    seen.insert(v);
  }
  // A range of -3 to 3 must give the six values -3 to 2. For the widest range, 20000 draws over
  // 100 values make a missing one practically impossible.
  EXPECT_EQ(seen.size(), static_cast<size_t>(max - min)) << "every value comes up";
}

INSTANTIATE_TEST_SUITE_P(Ranges, CoreRandomWhole,
                         ::testing::Values(IntRange{0, 1}, IntRange{0, 2}, IntRange{2, 6}, IntRange{-3, 3},
                                           IntRange{10, 14}, IntRange{0, 100}));

TEST(CoreRandom, EmptyOrReversedWholeRangesGiveMin) {
  Random r(1);
  for (int i = 0; i < 100; ++i) {
    EXPECT_EQ(r.Range(5, 5), 5);
    EXPECT_EQ(r.Range(5, -5), 5);
  }
}

TEST(CoreRandom, FullIntRangeStaysBelowMax) {
  Random r(3);
  bool negative = false, positive = false;
  for (int i = 0; i < 1000; ++i) {
    // The span is 2^32 - 1, which overflows an int, so max - min has to be computed in a wider or
    // unsigned type.
    int v = r.Range(INT_MIN, INT_MAX);
    EXPECT_LT(v, INT_MAX);
    negative |= v < 0;
    positive |= v > 0;
  }
  EXPECT_TRUE(negative && positive);
}

TEST(CoreRandom, FloatsStayWithinBothBoundsAndSpreadOverThem) {
  struct FloatRange {
    float min, max;
  };
  for (const FloatRange& fr : {FloatRange{0, 1}, FloatRange{-2.5f, 2.5f}, FloatRange{10, 14}, FloatRange{3, 3},
                               FloatRange{1e-7f, 2e-7f}}) {
    Random r(11);
    // Start at the opposite bounds so that the first draw pulls both inward. For the range 3 to 3
    // the span is 0, and both must end at exactly 3.
    float lo = fr.max, hi = fr.min;
    for (int i = 0; i < 20000; ++i) {
      float v = r.Range(fr.min, fr.max);
      ASSERT_GE(v, fr.min);
      ASSERT_LE(v, fr.max);
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
    const float span = fr.max - fr.min;
    EXPECT_LE(lo - fr.min, span * 0.01f) << fr.min << ".." << fr.max;
    EXPECT_LE(fr.max - hi, span * 0.01f) << fr.min << ".." << fr.max;
  }
  Random r(5);
  for (int i = 0; i < 1000; ++i) {
    float v = r.Value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
    // Reversed float bounds still give a value between them, unlike whole ranges, which give min.
    float reversed = r.Range(5.0f, 1.0f);
    ASSERT_GE(reversed, 1.0f);
    ASSERT_LE(reversed, 5.0f);
  }
}

}  // namespace
}  // namespace rl
