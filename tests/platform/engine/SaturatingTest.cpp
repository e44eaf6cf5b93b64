// The counters' addition: the plain sum inside the range, the range's end beyond it, for the
// counter types the rules use.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "platform/engine/Saturating.h"

namespace rl {
namespace {

// Checks addition that stops at the ends of a counter's type instead of wrapping, for signed and
// unsigned widths, and the increment by one that stops the same way. The 32-bit test runs through
// rows of a start value, a step and the expected result, while the others call the functions
// directly.
template <typename T>
struct Sum {
  T value, step, expected;
};

TEST(SaturatingAdd, StopsAtTheEndsOfA32BitCounter) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  // In the last two rows kMin and kMax add up to -1, which fits, so the sum must stay exact in
  // either order.
  const Sum<int32_t> cases[] = {
      {0, 1, 1},           {41, 1, 42}, {kMax - 1, 1, kMax},  {kMax, 1, kMax},  {kMax, kMax, kMax}, {-5, 1, -4},
      {kMin, 1, kMin + 1}, {3, -5, -2}, {kMin + 2, -5, kMin}, {kMin, -1, kMin}, {kMin, kMax, -1},   {kMax, kMin, -1},
  };
  for (const auto& c : cases) EXPECT_EQ(SaturatingAdd(c.value, c.step), c.expected) << c.value << " + " << c.step;
}

TEST(SaturatingAdd, StopsAtTheEndsOfOtherWidths) {
  EXPECT_EQ(SaturatingAdd<int64_t>(std::numeric_limits<int64_t>::max(), 1), std::numeric_limits<int64_t>::max());
  EXPECT_EQ(SaturatingAdd<uint32_t>(std::numeric_limits<uint32_t>::max(), 1u), std::numeric_limits<uint32_t>::max());
  // The plain sum is 260, above 255; the next line's is -32770, below -32768.
  EXPECT_EQ(SaturatingAdd<uint8_t>(250, 10), 255);
  EXPECT_EQ(SaturatingAdd<int16_t>(-32760, -10), -32768);
  // A constant expression may not overflow a signed integer, so this compiles only if the end is
  // found without doing so.
  static_assert(SaturatingAdd<int32_t>(std::numeric_limits<int32_t>::max(), 1) == std::numeric_limits<int32_t>::max());
}

TEST(SaturatingIncrement, RaisesByOneUntilTheLargestValue) {
  // Two of the five calls raise the counter, and the other three must leave it alone.
  int32_t counter = std::numeric_limits<int32_t>::max() - 2;
  for (int i = 0; i < 5; ++i) SaturatingIncrement(counter);
  EXPECT_EQ(counter, std::numeric_limits<int32_t>::max());
  int32_t fresh = 0;
  SaturatingIncrement(fresh);
  EXPECT_EQ(fresh, 1);
}

}  // namespace
}  // namespace rl
