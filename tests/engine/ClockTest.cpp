// Local dates and times, and the device clock.

#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "platform/engine/Clock.h"

namespace rl::test {
namespace {

// Text that does not parse fails the test but still returns a default value, so the helper can be
// used inside expressions without reading an empty optional.
LocalDateTime At(const char* text) {
  auto t = LocalDateTime::Parse(text);
  EXPECT_TRUE(t) << text;
  return t.value_or(LocalDateTime{});
}

TEST(LocalDateTime, ParsesTheFullForm) {
  auto t = LocalDateTime::Parse("2026-12-22T21:48:05");
  ASSERT_TRUE(t);
  // The extra parentheses keep the macro from splitting its arguments at the commas inside the
  // braces.
  EXPECT_EQ(*t, (LocalDateTime{2026, 12, 22, 21, 48, 5}));
  EXPECT_EQ(t->ToString(), "2026-12-22T21:48:05");
  EXPECT_EQ(At("2024-02-29T00:00:00").day, 29) << "a leap day";
  EXPECT_EQ(At("2000-02-29T23:59:59").ToString(), "2000-02-29T23:59:59");
  EXPECT_LT(At("2026-12-22T21:48:05"), At("2026-12-22T21:48:06"));
}

class BadDateTimes : public ::testing::TestWithParam<const char*> {};

TEST_P(BadDateTimes, AreRejected) { EXPECT_EQ(LocalDateTime::Parse(GetParam()), std::nullopt); }

// Covers values out of range, days their month does not have, and wrong shapes such as missing
// digits, signs, spaces or a zone letter. 1900 is divisible by 100 but not by 400, so it has no 29
// February, unlike 2000 in the test above.
INSTANTIATE_TEST_SUITE_P(
    Texts, BadDateTimes,
    ::testing::Values("", "2026-13-01T00:00:00", "2026-00-10T00:00:00", "2026-12-32T00:00:00", "2026-12-00T00:00:00",
                      "2026-02-30T00:00:00", "2025-02-29T00:00:00", "1900-02-29T00:00:00", "2026-04-31T00:00:00",
                      "2026-12-22T24:00:00", "2026-12-22T23:60:00", "2026-12-22T23:59:60", "2026-12-22T21:48:05Z",
                      "2026-12-22T21:48:05 ", " 2026-12-22T21:48:05", "2026-12-22", "2026-12-22T21:48",
                      "2026-12-22T", "2026-1-22T21:48:05", "20261222T214805", "2026-12-22 21:48:05",
                      "2026/12/22T21:48:05", "+026-12-22T21:48:05", "2026-12-22T-1:48:05", "2026-12-22T2a:48:05",
                      "2026-12-22T21:48:5"));

// Times before 1970 are negative and must round down to the earlier day: -86401 is one second
// before 31 December 1969 begins, so it gives 23:59:59 on the 30th. Division that rounds toward
// zero would pick the wrong day.
TEST(LocalDateTime, SecondsSinceTheEpoch) {
  EXPECT_EQ(At("1970-01-01T00:00:00").ToSeconds(), 0);
  EXPECT_EQ(At("2000-01-01T00:00:00").ToSeconds(), 946684800);
  EXPECT_EQ(At("2038-01-19T03:14:07").ToSeconds(), 2147483647);
  EXPECT_EQ(At("1969-12-31T23:59:59").ToSeconds(), -1);
  EXPECT_EQ(LocalDateTime::FromSeconds(-1).ToString(), "1969-12-31T23:59:59");
  EXPECT_EQ(LocalDateTime::FromSeconds(-86400).ToString(), "1969-12-31T00:00:00");
  EXPECT_EQ(LocalDateTime::FromSeconds(-86401).ToString(), "1969-12-30T23:59:59");
}

TEST(LocalDateTime, SecondsRoundTripAcrossLeapDays) {
  struct Step {
    const char* from;
    long long add;
    const char* to;
  };
  // The same step of 86400 s from 28 February leads to 1 March in 2100 but to the 29th in 2000,
  // and 2024 takes 366 days to pass.
  for (const Step& s : {Step{"2024-02-28T23:59:59", 1, "2024-02-29T00:00:00"},
                        Step{"2024-02-29T23:59:59", 1, "2024-03-01T00:00:00"},
                        Step{"2023-02-28T23:59:59", 1, "2023-03-01T00:00:00"},
                        Step{"2100-02-28T12:00:00", 86400, "2100-03-01T12:00:00"},
                        Step{"2000-02-28T12:00:00", 86400, "2000-02-29T12:00:00"},
                        Step{"2026-12-31T23:59:59", 1, "2027-01-01T00:00:00"},
                        Step{"2024-01-01T00:00:00", 366LL * 86400, "2025-01-01T00:00:00"}}) {
    SCOPED_TRACE(s.from);
    EXPECT_EQ(LocalDateTime::FromSeconds(At(s.from).ToSeconds() + s.add), At(s.to));
  }
  // Every day from 1896 to 2104 at a time that moves through the day: each converts both ways,
  // each is one day after the one before, and each prints as a date that parses back.
  LocalDateTime previous = At("1896-01-01T00:00:00");
  // Each step is 86407 s, so the time of day moves on by 7 s per turn and comes back round after
  // about 12343 turns.
  for (long long s = previous.ToSeconds() + 86400 + 7; s < At("2104-12-31T00:00:00").ToSeconds(); s += 86400 + 7) {
    LocalDateTime t = LocalDateTime::FromSeconds(s);
    // The ASSERT forms end the test at the first bad date instead of reporting tens of thousands
    // of them.
    ASSERT_EQ(t.ToSeconds(), s);
    ASSERT_EQ(LocalDateTime::Parse(t.ToString()), t) << t.ToString();
    ASSERT_GT(t, previous);
    previous = t;
  }
}

// Fractions are carried over, not dropped at each call: 0.5 + 0.6 makes 1.1 and shows one second,
// and a further 1.0 makes 2.1 and shows two, which crosses into the new year.
TEST(DeviceClock, FixedStartAdvancesWithRealTime) {
  DeviceClock clock;
  clock.SetStart(At("2026-12-31T23:59:58"));
  EXPECT_EQ(clock.Now(), At("2026-12-31T23:59:58"));
  clock.Advance(0.5);
  EXPECT_EQ(clock.Now(), At("2026-12-31T23:59:58")) << "whole seconds only";
  clock.Advance(0.6);
  EXPECT_EQ(clock.Now(), At("2026-12-31T23:59:59"));
  clock.Advance(1.0);
  EXPECT_EQ(clock.Now(), At("2027-01-01T00:00:00"));
  clock.SetStart(At("2024-02-28T00:00:00"));
  EXPECT_EQ(clock.Now(), At("2024-02-28T00:00:00")) << "a new start forgets the time run so far";
}

// 100 frames of 0.05 s add up to 5 s, from 21:48:05 to 21:48:10, although a time scale of 0 stops
// game time.
TEST(DeviceClock, WorldAdvancesItWithUnscaledTime) {
  World world;
  world.clock().SetStart(At("2026-12-22T21:48:05"));
  world.SetTimeScale(0.0f);
  for (int i = 0; i < 100; ++i) world.RunFrame(0.05f);
  EXPECT_EQ(world.clock().Now(), At("2026-12-22T21:48:10")) << "a paused game's clock still runs";
}

// Without SetStart the clock reads the system time, so only the form and a lower bound on the year
// can be checked.
TEST(DeviceClock, SystemTimeIsAValidDate) {
  DeviceClock clock;
  LocalDateTime now = clock.Now();
  EXPECT_TRUE(LocalDateTime::Parse(now.ToString()));
  EXPECT_GE(now.year, 2020);
}

}  // namespace
}  // namespace rl::test
