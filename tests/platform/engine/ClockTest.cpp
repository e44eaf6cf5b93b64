// Local dates and times (parsing, seconds since 1970) and the device clock of a run.

#include <array>
#include <ctime>

#include <gtest/gtest.h>

#include "platform/engine/Clock.h"
#include "platform/engine/World.h"

namespace rl::test {
namespace {

// Turns a text that must be valid into a value. A bad text marks the test failed but still yields
// a default value, because gtest's ASSERT macros can't be used in a function that returns
// something.
LocalDateTime At(const char* text) {
  auto t = LocalDateTime::Parse(text);
  EXPECT_TRUE(t) << text;
  return t.value_or(LocalDateTime{});
}

TEST(LocalDateTime, ParsesTheFullFormAndWritesItBack) {
  auto t = LocalDateTime::Parse("2026-12-22T21:48:05");
  ASSERT_TRUE(t);
  EXPECT_EQ(*t, (LocalDateTime{2026, 12, 22, 21, 48, 5}));
  EXPECT_EQ(t->ToString(), "2026-12-22T21:48:05");
  EXPECT_EQ(At("2024-02-29T00:00:00").day, 29) << "a leap day";
  // 2000 is a leap year because it divides by 400. Comparing the text, not the fields, also checks
  // that year 1 is written back with its leading zeros.
  for (const char* good : {"2024-02-29T00:00:00", "2000-02-29T23:59:59", "1970-01-01T00:00:00", "9999-12-31T23:59:59",
                           "0001-01-01T00:00:00"})
    EXPECT_EQ(At(good).ToString(), good);
  // The two differ only in the last field, so the comparison has to get as far as the seconds.
  EXPECT_LT(At("2026-12-22T21:48:05"), At("2026-12-22T21:48:06"));
}

class BadDateTimes : public ::testing::TestWithParam<const char*> {};

TEST_P(BadDateTimes, AreRejected) { EXPECT_EQ(LocalDateTime::Parse(GetParam()), std::nullopt); }

// The first group has the right shape but a value out of range; 29 February 1900 is one, since
// 1900 divides by 100 and not by 400. The rest break the shape: extra characters at either end,
// missing parts, short fields, other separators. "+026" and "-1" keep the field's width, so only a
// check that each character is a digit turns them away.
INSTANTIATE_TEST_SUITE_P(Texts, BadDateTimes,
                         ::testing::Values("", "2026-13-01T00:00:00", "2026-00-10T00:00:00", "2026-12-32T00:00:00",
                                           "2026-12-00T00:00:00", "2026-02-30T00:00:00", "2025-02-29T00:00:00",
                                           "1900-02-29T00:00:00", "2026-04-31T00:00:00", "2026-12-22T24:00:00",
                                           "2026-12-22T23:60:00", "2026-12-22T23:59:60", "2026-12-22T21:48:05Z",
                                           "2026-12-22T21:48:05 ", " 2026-12-22T21:48:05", "2026-12-22T21:48:05.5",
                                           "2026-12-22", "2026-12-22T21:48", "2026-12-22T", "2026-1-22T21:48:05",
                                           "26-12-22T21:48:05", "20261222T214805", "2026-12-22 21:48:05",
                                           "2026/12/22T21:48:05", "+026-12-22T21:48:05", "2026-12-22T-1:48:05",
                                           "2026-12-22T2a:48:05", "2026-12-22T21:48:5"));

TEST(LocalDateTime, SecondsSinceTheEpoch) {
  struct Known {
    const char* text;
    long long seconds;
  };
  // Times before 1970 need division that rounds down: -1 is the last second of 31 December, -86400
  // is that day's midnight, and -86401 already belongs to 30 December. Rounding toward zero would
  // put -1 on 1 January. 2147483647 is the largest signed 32-bit value.
  for (const Known& k : {Known{"1970-01-01T00:00:00", 0}, Known{"1969-12-31T23:59:59", -1},
                         Known{"1969-12-31T00:00:00", -86400}, Known{"1969-12-30T23:59:59", -86401},
                         Known{"2000-01-01T00:00:00", 946684800}, Known{"2000-03-01T00:00:00", 951868800},
                         Known{"2024-02-29T23:59:59", 1709251199}, Known{"2026-12-22T21:48:05", 1797976085},
                         Known{"2038-01-19T03:14:07", 2147483647}, Known{"1900-03-01T00:00:00", -2203891200}}) {
    EXPECT_EQ(At(k.text).ToSeconds(), k.seconds) << k.text;
    EXPECT_EQ(LocalDateTime::FromSeconds(k.seconds).ToString(), k.text);
  }
}

TEST(LocalDateTime, SecondsRoundTripAcrossLeapDays) {
  struct Step {
    const char* from;
    long long add;
    const char* to;
  };
  // A day added to 28 February lands on the 29th in 2024 and 2000 but on 1 March in 2023, 1900 and
  // 2100. 2024 has 366 days, so adding that many reaches the same date a year later.
  for (const Step& s :
       {Step{"2024-02-28T23:59:59", 1, "2024-02-29T00:00:00"}, Step{"2024-02-29T23:59:59", 1, "2024-03-01T00:00:00"},
        Step{"2023-02-28T23:59:59", 1, "2023-03-01T00:00:00"},
        Step{"2024-02-28T10:00:00", 86400, "2024-02-29T10:00:00"},
        Step{"2023-02-28T10:00:00", 86400, "2023-03-01T10:00:00"},
        Step{"1900-02-28T10:00:00", 86400, "1900-03-01T10:00:00"},
        Step{"2100-02-28T12:00:00", 86400, "2100-03-01T12:00:00"},
        Step{"2000-02-28T12:00:00", 86400, "2000-02-29T12:00:00"},
        Step{"2026-12-31T23:59:59", 1, "2027-01-01T00:00:00"},
        Step{"2026-12-31T23:59:59", 86400, "2027-01-01T23:59:59"},
        Step{"2024-01-01T00:00:00", 366LL * 86400, "2025-01-01T00:00:00"}}) {
    SCOPED_TRACE(s.from);
    EXPECT_EQ(LocalDateTime::FromSeconds(At(s.from).ToSeconds() + s.add), At(s.to));
  }
  // Every day from 1896 to 2104 at a time that moves through the day: each converts both ways,
  // each is one day after the one before, and each prints as a date that parses back.
  LocalDateTime previous = At("1896-01-01T00:00:00");
  // The extra 7 seconds shift the time of day at each step, so it comes round the whole day after
  // about 12,343 steps. ASSERT stops at the first bad date, where EXPECT could print tens of
  // thousands of failures.
  for (long long s = previous.ToSeconds() + 86400 + 7; s < At("2104-12-31T00:00:00").ToSeconds(); s += 86400 + 7) {
    LocalDateTime t = LocalDateTime::FromSeconds(s);
    ASSERT_EQ(t.ToSeconds(), s);
    // Parse gives an optional, and an empty one never equals a value, so a text that fails to
    // parse fails here too.
    ASSERT_EQ(LocalDateTime::Parse(t.ToString()), t) << t.ToString();
    ASSERT_GT(t, previous);
    previous = t;
  }
  // Hour by hour around the leap day of 2024, the missing ones of 1900 and 2100, the one of 2000,
  // and across the epoch.
  for (const char* from : {"2024-02-27T00:00:00", "1900-02-27T00:00:00", "2100-02-27T00:00:00", "2000-02-27T00:00:00",
                           "1969-12-30T00:00:00"}) {
    LocalDateTime t = At(from);
    // 96 hours from 27 February run through 1 March whether or not there is a 29th; from 30
    // December 1969 the epoch is crossed at hour 48.
    for (int hour = 0; hour < 24 * 4; ++hour) {
      long long s = t.ToSeconds();
      ASSERT_EQ(LocalDateTime::FromSeconds(s), t) << t.ToString();
      ASSERT_EQ(LocalDateTime::Parse(t.ToString()), t);
      t = LocalDateTime::FromSeconds(s + 3600);
      ASSERT_EQ(t.ToSeconds(), s + 3600);
    }
  }
}

TEST(DeviceClock, FixedStartAdvancesWithRealTimeInWholeSeconds) {
  DeviceClock clock;
  clock.SetStart(At("2026-12-31T23:59:58"));
  EXPECT_EQ(clock.Now(), At("2026-12-31T23:59:58"));
  clock.Advance(0.5);
  EXPECT_EQ(clock.Now(), At("2026-12-31T23:59:58")) << "whole seconds only";
  // 0.5 + 0.6 makes 1.1 seconds, shown as one. The remaining 0.1 is carried: the next full second
  // brings the sum to 2.1 and the clock to midnight.
  clock.Advance(0.6);
  EXPECT_EQ(clock.Now(), At("2026-12-31T23:59:59")) << "parts of a second add up";
  clock.Advance(1.0);
  EXPECT_EQ(clock.Now(), At("2027-01-01T00:00:00"));
  clock.SetStart(At("2024-02-28T23:59:59"));
  EXPECT_EQ(clock.Now(), At("2024-02-28T23:59:59")) << "a new start forgets the time run so far";
  clock.Advance(1.0);
  EXPECT_EQ(clock.Now(), At("2024-02-29T00:00:00"));
}

TEST(DeviceClock, WorldAdvancesItWithUnscaledTime) {
  World world;
  world.clock().SetStart(At("2026-12-22T21:48:05"));
  // A scale of zero stops scaled time, so any movement of the clock below comes from the raw frame
  // times.
  world.SetTimeScale(0.0f);
  // 0.02 s is not exact as a float: a hundred of them still make two seconds on time.
  for (int i = 0; i < 100; ++i) world.RunFrame(0.02f);
  // As a float 0.02 is slightly less than 0.02, so a hundred of them add up to just under 2;
  // cutting that sum down to whole seconds would still show 21:48:06.
  EXPECT_EQ(world.clock().Now(), At("2026-12-22T21:48:07")) << "a paused game's clock still runs";
  for (int i = 0; i < 60; ++i) world.RunFrame(0.05f);
  // Sixty frames of 0.05 s add 3 seconds to the 2 already run.
  EXPECT_EQ(world.clock().Now(), At("2026-12-22T21:48:10"));
}

// The machine's local time now, read the way a person's watch would.
LocalDateTime MachineNow() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // std::tm counts years from 1900 and months from 0, so both are shifted; the day of the month
  // already starts at 1.
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

TEST(DeviceClock, WithoutAFixedStartItIsTheMachinesLocalTime) {
  DeviceClock clock;
  // The second may change between two readings, so the clock is held between one taken before and
  // one taken after instead of being compared for equality.
  LocalDateTime before = MachineNow();
  LocalDateTime now = clock.Now();
  EXPECT_LE(before, now);
  EXPECT_LE(now, MachineNow());

  // If this hour were added, the clock would read later than the machine and the next check would
  // fail.
  clock.Advance(3600.0);
  EXPECT_LE(clock.Now(), MachineNow()) << "the run's time moves only a fixed start";

  clock.SetStart(At("2001-01-01T00:00:00"));
  EXPECT_EQ(clock.Now(), At("2001-01-01T00:00:00"));
  // Had the fixed start stayed in force, the clock would still read 2001, far below the reading
  // taken next.
  clock.UseSystemTime();
  before = MachineNow();
  now = clock.Now();
  EXPECT_LE(before, now) << "back on the machine's time";
  EXPECT_LE(now, MachineNow());
}

}  // namespace
}  // namespace rl::test
