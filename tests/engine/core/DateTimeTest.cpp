// The device's local date and time: parsing, seconds since 1970, and the fixed clock of a run.

#include <gtest/gtest.h>

#include "platform/engine/World.h"

namespace rl {
namespace {

// Checks that a local date and time survives the trip from text to fields to seconds and back, and
// that the device clock counts forward from a set start. Parse returns an optional that is empty
// for rejected text, so tests that feed it good text dereference the result directly. ToString is
// tested as the inverse of Parse, and FromSeconds as the inverse of ToSeconds. The clock tests
// read DeviceClock through the same text form: on its own, driven by a World's frames, and with no
// start set.
TEST(CoreDateTime, ParsesTheFullFormAndWritesItBack) {
  std::optional<LocalDateTime> t = LocalDateTime::Parse("2026-12-22T21:48:05");
  ASSERT_TRUE(t);
  EXPECT_EQ((std::array{t->year, t->month, t->day, t->hour, t->minute, t->second}),
            (std::array{2026, 12, 22, 21, 48, 5}));
  EXPECT_EQ(t->ToString(), "2026-12-22T21:48:05");
  // Edges of the calendar: 2000 has a leap day because it divides by 400, and year 1 must be
  // written back with its leading zeros.
  for (const char* good : {"2024-02-29T00:00:00", "2000-02-29T12:00:00", "1970-01-01T00:00:00", "9999-12-31T23:59:59",
                           "0001-01-01T00:00:00"}) {
    std::optional<LocalDateTime> g = LocalDateTime::Parse(good);
    ASSERT_TRUE(g) << good;
    EXPECT_EQ(g->ToString(), good);
  }
}

class CoreBadDateTime : public ::testing::TestWithParam<const char*> {};

TEST_P(CoreBadDateTime, IsRejected) { EXPECT_EQ(LocalDateTime::Parse(GetParam()), std::nullopt); }

// Besides values out of range, the list holds days their month lacks: 1900 divides by 100 but not
// by 400, so it has no February 29. "+026" and "-1" have the right width, so a parser that let a
// number carry a sign would accept them.
INSTANTIATE_TEST_SUITE_P(
    Texts, CoreBadDateTime,
    ::testing::Values("2026-13-01T00:00:00", "2026-00-10T00:00:00", "2026-12-00T00:00:00", "2026-12-32T00:00:00",
                      "2026-02-30T00:00:00", "2025-02-29T00:00:00", "1900-02-29T00:00:00", "2026-04-31T00:00:00",
                      "2026-12-22T24:00:00", "2026-12-22T23:60:00", "2026-12-22T23:59:60", "2026-12-22T21:48:05Z",
                      "2026-12-22T21:48:05 ", " 2026-12-22T21:48:05", "2026-12-22T21:48:05.5", "2026-12-22",
                      "2026-12-22T21:48", "2026-12-22T", "2026-12-22 21:48:05", "26-12-22T21:48:05",
                      "2026-1-22T21:48:05", "2026-12-22T21:48:5", "+026-12-22T21:48:05", "2026-12-22T-1:48:05",
                      "2026/12/22T21:48:05", ""));

TEST(CoreDateTime, SecondsSince1970) {
  struct Known {
    const char* text;
    long long seconds;
  };
  // The 2000 value by hand: 30 * 365 days plus 7 leap days plus 60 days to March 1 is 11017 days,
  // times 86400 is 951868800.
  for (const Known& k : {Known{"1970-01-01T00:00:00", 0}, Known{"1969-12-31T23:59:59", -1},
                         Known{"2000-03-01T00:00:00", 951868800}, Known{"2024-02-29T23:59:59", 1709251199},
                         Known{"2026-12-22T21:48:05", 1797976085}, Known{"1900-03-01T00:00:00", -2203891200}}) {
    LocalDateTime t = *LocalDateTime::Parse(k.text);
    EXPECT_EQ(t.ToSeconds(), k.seconds) << k.text;
    // Negative seconds need division that rounds down: -1 belongs to day -1 at 23:59:59, while
    // truncation would put it in day 0.
    EXPECT_EQ(LocalDateTime::FromSeconds(k.seconds), t) << k.text;
  }
}

TEST(CoreDateTime, HourByHourRoundTripAcrossLeapDays) {
  // Around the leap day of 2024, the missing one of 1900 and 2100, and the one of 2000.
  for (const char* from : {"2024-02-27T00:00:00", "1900-02-27T00:00:00", "2100-02-27T00:00:00",
                           "2000-02-27T00:00:00", "1969-12-30T00:00:00"}) {
    LocalDateTime t = *LocalDateTime::Parse(from);
    // Four days from February 27 reach March 1 in a leap year and March 2 in a common one, so both
    // sides of the month's end are crossed.
    for (int hour = 0; hour < 24 * 4; ++hour) {
      long long s = t.ToSeconds();
      LocalDateTime back = LocalDateTime::FromSeconds(s);
      ASSERT_EQ(back, t) << t.ToString();
      ASSERT_EQ(LocalDateTime::Parse(back.ToString()), t);
      t = LocalDateTime::FromSeconds(s + 3600);
      ASSERT_EQ(t.ToSeconds(), s + 3600);
    }
  }
  auto dayAfter = [](const char* text) {
    return LocalDateTime::FromSeconds(LocalDateTime::Parse(text)->ToSeconds() + 86400).ToString();
  };
  EXPECT_EQ(dayAfter("2024-02-28T10:00:00"), "2024-02-29T10:00:00");
  EXPECT_EQ(dayAfter("2023-02-28T10:00:00"), "2023-03-01T10:00:00");
  EXPECT_EQ(dayAfter("1900-02-28T10:00:00"), "1900-03-01T10:00:00");
  EXPECT_EQ(dayAfter("2000-02-28T10:00:00"), "2000-02-29T10:00:00");
  EXPECT_EQ(dayAfter("2026-12-31T23:59:59"), "2027-01-01T23:59:59");
}

TEST(CoreDeviceClock, FixedStartAdvancesWithTheRunsRealTime) {
  DeviceClock clock;
  clock.SetStart(*LocalDateTime::Parse("2026-12-31T23:59:58"));
  EXPECT_EQ(clock.Now().ToString(), "2026-12-31T23:59:58");
  clock.Advance(0.6);
  clock.Advance(0.6);
  EXPECT_EQ(clock.Now().ToString(), "2026-12-31T23:59:59") << "whole seconds only";
  // 0.6 + 0.6 + 0.8 makes 2.0 s. The clock must carry the fractions between calls: cutting each
  // step to whole seconds would add nothing at all.
  clock.Advance(0.8);
  EXPECT_EQ(clock.Now().ToString(), "2027-01-01T00:00:00");
  // If the 2.0 s already counted were kept, the next reading would be 00:00:02.
  clock.SetStart(*LocalDateTime::Parse("2024-02-28T23:59:59"));
  clock.Advance(1.0);
  EXPECT_EQ(clock.Now().ToString(), "2024-02-29T00:00:00") << "SetStart starts counting afresh";
}

TEST(CoreDeviceClock, TheWorldAdvancesItEvenWhileTheGameIsFrozen) {
  World world;
  world.clock().SetStart(*LocalDateTime::Parse("2026-12-22T21:48:05"));
  world.SetTimeScale(0.0f);
  // 100 frames of 0.02 s move :05 to :07 although scaled time stands still. 0.02f rounds down, so
  // the exact product is a hair under 2 s, and the clock must still show the full second.
  for (int i = 0; i < 100; ++i) world.RunFrame(0.02f);
  EXPECT_EQ(world.clock().Now().ToString(), "2026-12-22T21:48:07");
}

TEST(CoreDeviceClock, SystemTimeIsAPlausibleDate) {
  DeviceClock clock;
  // With no SetStart the clock reads the system's time, so this test depends on the machine being
  // set to 2020 or later.
  LocalDateTime now = clock.Now();
  EXPECT_TRUE(LocalDateTime::Parse(now.ToString())) << now.ToString();
  EXPECT_GE(now.year, 2020);
}

}  // namespace
}  // namespace rl
